#include "InputTransformer.h"

#include "DspMath.h"

#include <cmath>

namespace
{
    constexpr float lowShelfHz = 60.0f, lowShelfQ = 0.7f;
    constexpr float highShelfHz = 10000.0f, highShelfQ = 0.7f;
    constexpr float saturationDrive = 1.7f, saturationShare = 0.07f;
}

void InputTransformer::prepare (double sampleRate)
{
    using Coefficients = juce::dsp::IIR::Coefficients<float>;
    filters.setStage (0, Coefficients::makeLowShelf (sampleRate, lowShelfHz, lowShelfQ, std::pow (10.0f, 0.055f)));   // +1.1 dB
    filters.setStage (1, Coefficients::makeHighShelf (sampleRate, highShelfHz, highShelfQ, std::pow (10.0f, -0.05f))); // -1 dB
}

float InputTransformer::processSample (int channel, float x, float amount) noexcept
{
    const auto y = filters.processSample (channel, x);
    const auto shaped = saturationShare * DspMath::softClipRational (saturationDrive * y) + (1.0f - saturationShare) * y;
    return amount * shaped + (1.0f - amount) * x;
}
