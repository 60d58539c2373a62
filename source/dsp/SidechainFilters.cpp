#include "SidechainFilters.h"

#include <algorithm>
#include <cmath>

int sidechainHpfIndexToHz (int index) noexcept
{
    if (index <= 0)
        return 0;

    return std::min (index, SidechainFilters::numRows - 1) + 9;
}

void SidechainFilters::prepare (float sampleRate, int index)
{
    using Design = juce::dsp::IIR::ArrayCoefficients<float>;

    // Rows 0 and 1 are both 10 Hz: row 0 is the design an "off" index keeps until a cut-off is chosen.
    for (int row = 0; row < numRows; ++row)
        sidechainHpfTable[(size_t) row] = Design::makeHighPass (sampleRate, (float) std::max (10, row + 9), highPassQ);

    index = std::clamp (index, 0, numRows - 1);
    sidechainHpfCoefficients = new juce::dsp::IIR::Coefficients<float> (sidechainHpfTable[(size_t) index]);
    lowPassCoefficients = juce::dsp::IIR::Coefficients<float>::makeLowPass (sampleRate, lowPassHz, lowPassQ);

    // Giving a design clears the filters' memories.
    for (auto* topology : { &linked, &dualMono })
    {
        topology->highPass.setStage (0, sidechainHpfCoefficients);
        topology->lowPass.setStage (0, lowPassCoefficients);
    }

    lastSidechainHpfHz = index >= 1 ? (float) (index + 9) : 10.0f;
}

void SidechainFilters::selectCutoff (int index) noexcept
{
    if (index <= 0 || sidechainHpfCoefficients == nullptr)
        return;

    const auto cutoff = (float) sidechainHpfIndexToHz (index);

    if (std::abs (cutoff - lastSidechainHpfHz) > 0.25f || lastSidechainHpfHz <= 0.0f)
    {
        // Assigning the array rewrites the shared object's storage in place (its capacity is kept).
        *sidechainHpfCoefficients = sidechainHpfTable[(size_t) std::min (index, numRows - 1)];
        lastSidechainHpfHz = cutoff;
    }
}
