/*
 * Designs the two shelves whose output the header's blend saturates and mixes with the dry signal.
 */
#include "InputTransformer.h"

#include "DspMath.h"

#include <cmath>

namespace
{
    constexpr float lowShelfHz = 60.0f, lowShelfQ = 0.7f;
    constexpr float highShelfHz = 10000.0f, highShelfQ = 0.7f;
}

void InputTransformer::prepare (double sampleRate)
{
    using Coefficients = juce::dsp::IIR::Coefficients<float>;
    // The design takes a linear gain, so the exponent is dB / 20: 1.1 / 20 = 0.055.
    filters.setStage (0, Coefficients::makeLowShelf (sampleRate, lowShelfHz, lowShelfQ, std::pow (10.0f, 0.055f)));   // +1.1 dB
    filters.setStage (1, Coefficients::makeHighShelf (sampleRate, highShelfHz, highShelfQ, std::pow (10.0f, -0.05f))); // -1 dB
}
