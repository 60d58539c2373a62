#include "dsp/SafeLimiter.h"

#include <gtest/gtest.h>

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
}
