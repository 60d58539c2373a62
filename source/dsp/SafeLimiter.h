#pragma once

#include <algorithm>
#include <array>
#include <cmath>

/** The limiter's release coefficient: 10 ms for "Aggro" (mode 2), 150 ms for any other mode. */
float safeLimiterReleaseCoefficient (int mode, float sampleRate) noexcept;

/** The safe limiter at the end of the chain: an instant-attack gain that keeps peaks at -0.01 dB,
    released by a one-pole, and a hard ceiling at -0.003 dB. Modes: 0 "Off", 1 "Safe", 2 "Aggro".
    While it fades out after "Off" the last mode keeps running; forgetMode ends it once the fade is over.
*/
class SafeLimiter
{
public:
    static constexpr float threshold = 0.9988494f; // -0.01 dB
    static constexpr float ceiling = 0.9996546f;   // -0.003 dB

    void prepare (int mode, float sampleRate) noexcept;

    /** Takes a new mode other than "Off"; "Off" only fades the limiter out, keeping the old mode. */
    void selectMode (int mode) noexcept
    {
        if (mode != 0 && mode != activeLimiterMode)
            activeLimiterMode = mode;
    }

    /** Recomputes the release coefficient when the mode or the sample rate changed; true when it did. */
    bool refreshReleaseCoefficient (float sampleRate) noexcept;

    float getReleaseCoefficient() const noexcept { return limiterReleaseCoefficient; }
    int getActiveMode() const noexcept { return activeLimiterMode; }

    void resetGains() noexcept { limiterGain = { 1.0f, 1.0f }; }

    /** After the fade-out to "Off": the mode is forgotten and the gains return to 1. */
    void forgetMode() noexcept
    {
        activeLimiterMode = 0;
        cachedLimiterMode = 0;
        resetGains();
    }

    /** release is this sample's release coefficient, amount the limiter's fade (0..1) and ramping whether
        it moves in this block. Call only while a mode is active.
    */
    float processSample (int channel, float y, float release, float amount, bool ramping) noexcept
    {
        const auto a = std::abs (y);
        const auto target = a > threshold ? threshold / std::max (a, 1.0e-20f) : 1.0f;
        auto& gain = limiterGain[(size_t) channel];

        gain = gain > target ? target : (1.0f - release) * target + release * gain;

        const auto limited = std::min (std::max (y * gain, -ceiling), ceiling);

        if (amount < 0.0f)
            return y;

        const auto blend = std::min (amount, 1.0f);

        if (blend >= 0.999999f)
            return limited;

        if (blend > 1.0e-6f || ramping)
            return y + (limited - y) * blend;

        return y;
    }

private:
    std::array<float, 2> limiterGain { 1.0f, 1.0f };
    int activeLimiterMode = 0;
    float limiterReleaseCoefficient = 0.0f;
    int cachedLimiterMode = -1;
    float cachedLimiterSampleRate = 0.0f;
};
