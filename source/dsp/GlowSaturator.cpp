/*
 * Turns the GLOW percentage into shaper constants and designs the filters that the header's sample
 * loop runs. The percentage passes through targetForPercent, and the smoothed amount then through
 * statics, which takes the Chebyshev strengths from glowCurve. prepare must come before process,
 * which relies on its filters.
 */
#include "GlowSaturator.h"

#include <cmath>

GlowSaturator::Statics GlowSaturator::statics (float amount, float makeupGain) noexcept
{
    using DspMath::clamp;
    Statics s;
    s.makeup = makeupGain;

    const auto g = clamp (amount, 0.0f, 1.0f);
    const auto gc = amount > 1.0e-6f ? glowCurve (g) : 0.0f;
    const auto w = 1.0f + 2.0f * g;

    s.amount = g;
    s.cheb1Base = gc * w;
    s.cheb2 = 0.35f * gc * w;
    s.drive = clamp (0.85f + 0.65f * g * w, 0.05f, 3.0f);
    // The upper limit takes hold near full amount: at g = 1, w is 3, so 0.004 + 0.042 = 0.046
    // becomes 0.04.
    s.bias = clamp (0.004f + 0.014f * g * w, -0.04f, 0.04f);
    s.blend = clamp (0.01f + 0.045f * g * w, 0.0f, 0.15f);
    s.biasOut = DspMath::softClipRational (s.drive * s.bias);
    // Inverts the slope at the bias, in tanh's form 1 - biasOut², times the drive; the floor caps
    // norm at 20.
    s.norm = 1.0f / std::max ((1.0f - s.biasOut * s.biasOut) * s.drive, 0.05f);
    return s;
}

float GlowSaturator::glowCurve (float x) noexcept
{
    x = DspMath::clamp (x, 0.0f, 1.0f);

    if (x <= 0.5f)
        return 0.55f * std::pow (2.0f * x, 1.35f);

    // Both halves give 0.55 at x = 0.5, so the curve has no jump; it ends at 1.3.
    return 0.55f + 0.75f * std::pow (2.0f * (x - 0.5f), 0.72f);
}

float GlowSaturator::targetForPercent (float percent) noexcept
{
    auto x = percent / 100.0f;

    // A negative base with a fractional exponent would make pow return NaN.
    if (x < 0.0f)
        return 0.0f;

    x = std::min (x, 1.0f);

    if (x <= 0.5f)
        return 0.3f * std::pow (2.0f * x, 1.85f);

    return 0.3f + 0.7f * std::pow (2.0f * (x - 0.5f), 0.7f);
}

void GlowSaturator::prepare (double sampleRate)
{
    using Coefficients = juce::dsp::IIR::Coefficients<float>;
    colour.setStage (0, Coefficients::makeHighShelf (sampleRate, 9000.0f, 0.707f, std::pow (10.0f, -0.4f))); // -8 dB
    colour.setStage (1, Coefficients::makeLowShelf (sampleRate, 150.0f, 0.7f, std::pow (10.0f, 0.3f)));     // +6 dB
    colour.setStage (2, Coefficients::makePeakFilter (sampleRate, 750.0f, 0.707f, std::pow (10.0f, 0.2f)));  // +4 dB
    lowBoost.setStage (0, Coefficients::makePeakFilter (sampleRate, 60.0f, 0.707f, std::pow (10.0f, 0.15f))); // +3 dB
}
