/*
 * Runs the part of the level detector that needs no memory over a stretch of samples, and clears a
 * follower's release phase. The mean squares left by rectifyAndAverage become RMS values and then
 * the saturated levels that holdLevel takes.
 */
#include "EnvelopeFollower.h"

#include "PreciseMathLanes.h"

#include <algorithm>
#include <cmath>
#include <limits>

void EnvelopeFollower::saturate (const float* rectified, const float* meanSquares, float* rms, float* saturated,
                                 int begin, int end) noexcept
{
    // Operation for operation the scalar saturate, in the lanes of SSE registers: four samples at once.
    const auto splat = [] (float v) { return _mm_set1_ps (v); };
    // Clearing the sign bit gives the magnitude; the comparison fails for infinity and NaN, so
    // just finite lanes get a full mask.
    const auto finiteMask = [] (__m128 v) { return _mm_cmple_ps (_mm_andnot_ps (_mm_set1_ps (-0.0f), v), _mm_set1_ps (std::numeric_limits<float>::max())); };
    const auto select = [] (__m128 mask, __m128 a, __m128 b) { return _mm_or_ps (_mm_and_ps (mask, a), _mm_andnot_ps (mask, b)); };

    auto i = begin;

    // For samples 0 to 10 this handles 0..7 and leaves 8 and 9 to the scalar loop.
    for (; i + 4 <= end; i += 4)
    {
        const auto r = _mm_loadu_ps (rectified + i);
        const auto m = _mm_sqrt_ps (_mm_loadu_ps (meanSquares + i));
        _mm_storeu_ps (rms + i, m);

        auto b = _mm_div_ps (_mm_add_ps (_mm_mul_ps (m, splat (rmsWeight)), _mm_mul_ps (r, splat (peakWeight))), splat (blendSum));
        b = _mm_and_ps (finiteMask (b), b);
        const auto b1 = _mm_max_ps (splat (1.0e-6f), b); // std::max (b, 1e-6f)

        const auto tanh = PreciseMathLanes::tanh (_mm_mul_ps (b1, splat (saturationDrive)));
        auto b2 = _mm_add_ps (b1, _mm_mul_ps (_mm_sub_ps (_mm_div_ps (tanh, splat (saturationDrive)), b1), splat (saturationAmount)));
        // Falls back to b from before the 1e-6 floor, as the scalar version does.
        b2 = select (finiteMask (b2), b2, b);
        _mm_storeu_ps (saturated + i, _mm_max_ps (_mm_setzero_ps(), b2)); // std::max (b2, 0.0f)
    }

    for (; i < end; ++i)
    {
        rms[i] = std::sqrt (meanSquares[i]);
        saturated[i] = saturate (rectified[i], rms[i]);
    }
}

void EnvelopeFollower::forgetReleasePhase() noexcept
{
    // The envelope and level memories stay, so the level carries on; the next release step counts
    // as a phase start.
    releaseReference = 0.0f;
    inRelease = false;
    releaseTime = 0.0f;
    releaseSamples = 0;
    releaseStartLevel = 0.0f;
}
