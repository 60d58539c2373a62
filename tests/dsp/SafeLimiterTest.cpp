#include "dsp/SafeLimiter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
    TEST (SafeLimiter, EachChannelLimitsOnItsOwnAndALevelAtTheThresholdPassesUntouched)
    {
        SafeLimiter limiter;
        limiter.prepare (1, 48000.0f);
        const auto release = limiter.getReleaseCoefficient();
        const auto full = SafeLimiter::Fade::of (1.0f, false);
        constexpr auto threshold = SafeLimiter::threshold;

        SafeLimiter::Stretch<2> limit (limiter);

        // Exactly at the threshold nothing happens; channel 0 above it, channel 1 below.
        auto y = limit.step (ChannelPair::of (threshold, -threshold), release, full);
        EXPECT_EQ (y.channel0(), threshold);
        EXPECT_EQ (y.channel1(), -threshold);

        y = limit.step (ChannelPair::of (2.0f, 0.5f), release, full);
        const auto gain = threshold / 2.0f;
        EXPECT_EQ (y.channel0(), 2.0f * gain);
        EXPECT_EQ (y.channel1(), 0.5f);

        // Channel 0 releases from its reduced gain; channel 1 was never reduced.
        y = limit.step (ChannelPair::of (0.5f, 0.5f), release, full);
        EXPECT_EQ (y.channel0(), 0.5f * ((1.0f - release) * 1.0f + release * gain));
        EXPECT_EQ (y.channel1(), 0.5f);

        // An absurd level stays under the ceiling.
        y = limit.step (ChannelPair::of (-1.0e30f, 0.0f), release, full);
        EXPECT_GE (y.channel0(), -SafeLimiter::ceiling);
        EXPECT_LT (y.channel0(), -0.99f);
        EXPECT_EQ (y.channel1(), 0.0f);
    }

    // Where the gains rest, the engine replaces the limiter's steps over quiet samples by one product
    // per sample: that must be exactly what step gives, and leave the gains where they were.
    TEST (SafeLimiter, ARestingGainChangesQuietSamplesOnlyByItsProduct)
    {
        const auto sameBits = [] (float a, float b) { return std::memcmp (&a, &b, sizeof (float)) == 0; };
        const auto full = SafeLimiter::Fade::of (1.0f, false);
        constexpr auto threshold = SafeLimiter::threshold;

        EXPECT_FALSE (SafeLimiter::Stretch<2>::passesThreshold (ChannelPair::of (threshold, -0.0f)));
        EXPECT_TRUE (SafeLimiter::Stretch<2>::passesThreshold (ChannelPair::of (0.0f, std::nextafter (threshold, 2.0f))));

        for (const auto mode : { 1, 2 })
        {
            SCOPED_TRACE (mode);
            SafeLimiter limiter;
            limiter.prepare (mode, 48000.0f);
            const auto release = limiter.getReleaseCoefficient();
            SafeLimiter::Stretch<2> limit (limiter);

            // At unity from the start; released from a reduction in channel 0, it comes to rest again.
            EXPECT_TRUE (limit.restsBelowThreshold (release));
            limit.step (ChannelPair::of (2.0f, 0.5f), release, full);
            EXPECT_FALSE (limit.restsBelowThreshold (release));

            int steps = 0;

            while (! limit.restsBelowThreshold (release) && steps < 48000 * 10)
            {
                limit.step (ChannelPair::of (0.3f, -0.3f), release, full);
                ++steps;
            }

            ASSERT_TRUE (limit.restsBelowThreshold (release)) << "still releasing after " << steps << " samples";

            for (const auto v : { threshold, -threshold, 0.7f, -0.0f, 0.0f, 1.0e-30f })
            {
                float channel0 = v, channel1 = -v;
                limit.applyRestingGain (&channel0, &channel1, 1);
                const auto y = limit.step (ChannelPair::of (v, -v), release, full);

                EXPECT_TRUE (sameBits (y.channel0(), channel0)) << v;
                EXPECT_TRUE (sameBits (y.channel1(), channel1)) << v;
                EXPECT_TRUE (limit.restsBelowThreshold (release)) << v;
            }
        }
    }
}
