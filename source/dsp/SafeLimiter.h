#pragma once

#include "ChannelPair.h"

#include <juce_audio_basics/juce_audio_basics.h>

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

    /** How much of the limited signal a sample takes, from the limiter's fade amount (0..1) and
        whether it moves in this block.
    */
    struct Fade
    {
        enum class Kind { none, full, partial } kind;
        float share;

        static Fade of (float amount, bool ramping) noexcept
        {
            const auto share = std::min (amount, 1.0f);

            if (amount < 0.0f)
                return { Kind::none, share };

            if (share >= 0.999999f)
                return { Kind::full, share };

            return { share > 1.0e-6f || ramping ? Kind::partial : Kind::none, share };
        }
    };

    /** The limiter over a stretch of samples with both channels' gains in the lanes of a register; the
        destructor writes back the gains of the first numChannels channels. Step only while a mode is
        active.
    */
    template <int numChannels>
    class Stretch
    {
    public:
        explicit Stretch (SafeLimiter& l) noexcept
            : limiter (l), gain (ChannelPair::of (l.limiterGain[0], numChannels >= 2 ? l.limiterGain[1] : 1.0f)) {}

        ~Stretch()
        {
            limiter.limiterGain[0] = gain.channel0();

            if constexpr (numChannels >= 2)
                limiter.limiterGain[1] = gain.channel1();
        }

        Stretch (const Stretch&) = delete;
        Stretch& operator= (const Stretch&) = delete;

        /** release is this sample's release coefficient. */
        ChannelPair step (ChannelPair y, float release, Fade fade) noexcept
        {
            // The quotient is taken in every lane: at or below the threshold it is 1 or more, so the
            // smaller of it and 1 is the target (and 1 where the level is NaN, as the quotient is then).
            const auto quotient = pairThreshold / max (abs (y), ChannelPair::of (1.0e-20f));
            const auto target = min (ChannelPair::of (1.0f), quotient);
            gain = released (target, ChannelPair::of (release));

            const auto limited = min (max (y * gain, lowerCeiling), upperCeiling);

            switch (fade.kind)
            {
                case Fade::Kind::full:    return limited;
                case Fade::Kind::partial: return y + (limited - y) * fade.share;
                case Fade::Kind::none:    break;
            }

            return y;
        }

        /** True when a sample at or below the threshold leaves the gains exactly as they are at this
            release coefficient: they rest where their release towards 1 ends. For such samples step
            then returns y times the gain with a full fade and y without, and changes nothing.
        */
        bool restsBelowThreshold (float release) const noexcept
        {
            constexpr int lanes = (1 << numChannels) - 1;
            const auto next = released (ChannelPair::of (1.0f), ChannelPair::of (release));
            const auto same = _mm_cmpeq_epi32 (_mm_castps_si128 (next.v), _mm_castps_si128 (gain.v));
            return (_mm_movemask_ps (_mm_castsi128_ps (same)) & lanes) == lanes;
        }

        /** Whether a largest magnitude passes the threshold in either lane. */
        static bool passesThreshold (ChannelPair peak) noexcept { return anyLane (greater (peak, ChannelPair::of (threshold))); }

        /** What step gives at a full fade for length samples of the first numChannels channels that
            all lie at or below the threshold, while the gains rest: each sample times its gain.
        */
        void applyRestingGain (float* channel0, float* channel1, int length) const noexcept
        {
            const float gains[] { gain.channel0(), gain.channel1() };
            float* channels[] { channel0, channel1 };

            for (int k = 0; k < numChannels; ++k)
                if (gains[k] != 1.0f)
                    juce::FloatVectorOperations::multiply (channels[k], gains[k], length);
        }

    private:
        /** The gain after one sample towards target: at once down to it, released towards it above. */
        ChannelPair released (ChannelPair target, ChannelPair r) const noexcept
        {
            return select (greater (gain, target), target, (1.0f - r) * target + r * gain);
        }

        SafeLimiter& limiter;
        ChannelPair gain;
        // Broadcast once for the stretch.
        const ChannelPair pairThreshold = ChannelPair::of (threshold), lowerCeiling = ChannelPair::of (-ceiling),
                          upperCeiling = ChannelPair::of (ceiling);
    };

private:
    std::array<float, 2> limiterGain { 1.0f, 1.0f };
    int activeLimiterMode = 0;
    float limiterReleaseCoefficient = 0.0f;
    int cachedLimiterMode = -1;
    float cachedLimiterSampleRate = 0.0f;
};
