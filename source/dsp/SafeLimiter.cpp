/*
 * Computes the release coefficient and caches it with its mode and sample rate, so that a refresh
 * costs an exponential only after a change.
 */
#include "SafeLimiter.h"

#include <algorithm>

float safeLimiterReleaseCoefficient (int mode, float sampleRate) noexcept
{
    const auto releaseSeconds = mode == 2 ? 0.01f : 0.15f;
    // Mode 2 at 48 kHz gives exp (-1 / 480) = 0.9979; the floor of 1 avoids dividing by zero.
    return std::exp (-1.0f / (std::max (sampleRate, 1.0f) * releaseSeconds));
}

void SafeLimiter::prepare (int mode, float sampleRate) noexcept
{
    resetGains();
    activeLimiterMode = mode;
    cachedLimiterMode = mode;
    cachedLimiterSampleRate = sampleRate;
    limiterReleaseCoefficient = safeLimiterReleaseCoefficient (mode, sampleRate);
}

bool SafeLimiter::refreshReleaseCoefficient (float sampleRate) noexcept
{
    const auto mode = activeLimiterMode;

    // A mode taken by selectMode reaches the coefficient only through this comparison.
    if (mode == cachedLimiterMode && std::abs (sampleRate - cachedLimiterSampleRate) <= 0.5f)
        return false;

    limiterReleaseCoefficient = safeLimiterReleaseCoefficient (mode, sampleRate);
    cachedLimiterMode = mode;
    cachedLimiterSampleRate = sampleRate;
    return true;
}
