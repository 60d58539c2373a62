/*
 * Designs the low-pass for the current sample rate and fills the harmonics buffer that secondStage
 * filters, so prepare has to run again whenever the sample rate changes.
 */
#include "VintageColour.h"

#include "ShaperKernels.h"

void VintageColour::prepare (double sampleRate)
{
    constexpr float lowPassHz = 5500.0f, lowPassQ = 0.70710677f;
    using Coefficients = juce::dsp::IIR::Coefficients<float>;
    lowPass.setStage (0, new Coefficients (juce::dsp::IIR::ArrayCoefficients<float>::makeLowPass (sampleRate, lowPassHz, lowPassQ)));
}

void VintageColour::shapeHarmonics (FilterChain<1>::Channels y, int numChannels, int begin, int end) noexcept
{
    for (int k = 0; k < numChannels; ++k)
        ShaperKernels::vintageHarmonics (y[(size_t) k], harmonics[(size_t) k].data(), begin, end);
}
