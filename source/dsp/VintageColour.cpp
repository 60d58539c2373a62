#include "VintageColour.h"

void VintageColour::prepare (double sampleRate)
{
    constexpr float lowPassHz = 5500.0f, lowPassQ = 0.70710677f;
    using Coefficients = juce::dsp::IIR::Coefficients<float>;
    lowPass.setStage (0, new Coefficients (juce::dsp::IIR::ArrayCoefficients<float>::makeLowPass (sampleRate, lowPassHz, lowPassQ)));
}
