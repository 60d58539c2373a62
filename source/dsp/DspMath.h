#pragma once

#include "PreciseMath.h"

#include <algorithm>
#include <cmath>

/** Small numeric helpers shared by the engine's stages. All of them are branch-light and inline: they
    run once or several times per sample.
*/
namespace DspMath
{
    /** Levels at or below this many dB are silence: their gain factor is exactly 0. */
    inline constexpr float silenceDb = -100.0f;

    /** The longest stretch of samples the engine hands a stage at once. */
    inline constexpr int maxChunkSamples = 128;

    /** The fixed -3 dB pad in front of the detector and the make-up stages. */
    inline constexpr float minus3Db = 0.70794576f;

    template <typename T>
    constexpr T square (T x) noexcept { return x * x; }

    /** v limited to lo..hi; a NaN passes through (use clampFinite where the design replaces it).
        Written with std::max and std::min, which map onto the processor's min and max instructions.
    */
    constexpr float clamp (float v, float lo, float hi) noexcept
    {
        return std::min (std::max (v, lo), hi);
    }

    /** v limited to lo..hi, or fallback when v is infinite or NaN. */
    inline float clampFinite (float v, float lo, float hi, float fallback) noexcept
    {
        return std::isfinite (v) ? clamp (v, lo, hi) : fallback;
    }

    inline float finiteOr (float v, float fallback) noexcept
    {
        return std::isfinite (v) ? v : fallback;
    }

    /** 10^(dB/20), with 0 for -100 dB and below. */
    inline float dbToGain (float db) noexcept
    {
        return db > silenceDb ? std::pow (10.0f, db * 0.05f) : 0.0f;
    }

    /** The rational soft clipper: odd, slope 1 at zero, saturating towards 1 at |x| = 2.7. For a float
        or a ChannelPair (both lanes, operation for operation, with the pair's own clamp).
    */
    template <typename Value>
    constexpr Value softClipRational (Value x) noexcept
    {
        x = clamp (x, -2.7f, 2.7f);
        const auto x2 = x * x;
        return x * (27.0f + x2) / (27.0f + 9.0f * x2 + 1.0e-6f);
    }

    /** The same curve over -3..3, reaching exactly +-1 at the ends (the SMASH stage's clipper). */
    template <typename Value>
    constexpr Value softClipRational3 (Value x) noexcept
    {
        x = clamp (x, -3.0f, 3.0f);
        const auto x2 = x * x;
        return x * (27.0f + x2) / (27.0f + 9.0f * x2);
    }

    /** base^exponent for a base clamped to 0..1; a zero base gives 0 without the power. */
    inline float unitPower (float base, float exponent) noexcept
    {
        base = clamp (base, 0.0f, 1.0f);
        return base > 0.0f ? PreciseMath::pow (base, exponent) : 0.0f;
    }

    /** (3 - 2x) x^2 over x clamped to 0..1. */
    constexpr float smoothstep (float x) noexcept
    {
        x = clamp (x, 0.0f, 1.0f);
        return (3.0f - 2.0f * x) * x * x;
    }

    /** exp (-1 / (seconds x sampleRate)): the coefficient of a one-pole with that time constant. */
    inline float onePoleCoefficient (float seconds, float sampleRate) noexcept
    {
        return PreciseMath::exp (-1.0f / (seconds * sampleRate));
    }
}
