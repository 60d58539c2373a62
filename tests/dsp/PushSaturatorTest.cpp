/*
 * Checks that two ways of running the Vintage stage and PUSH give bit-identical samples. One pair
 * of stages runs secondStage and then process; the other applies the tilt to each sample inside
 * secondStage's loop and then calls shapeTilted. Both pairs get the same input and keep their
 * filter states over four chunks, so a difference in state left by one chunk can show up in the
 * next.
 */
#include "dsp/PushSaturator.h"
#include "dsp/VintageColour.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
    constexpr int chunk = DspMath::maxChunkSamples;

    /** The Vintage stage and PUSH after it, prepared alike. */
    struct Stages
    {
        Stages()
        {
            vintage.prepare (48000.0);
            push.prepare (48000.0);
        }

        VintageColour vintage;
        PushSaturator push;
    };

    TEST (PushSaturator, TiltInsideTheVintageLoopGivesTheSamplesOfTheStagesOneAfterTheOther)
    {
        const auto statics = PushSaturator::statics (0.6f, DspMath::dbToGain (PushSaturator::makeupDb (0.6f)));
        std::vector<float> amount ((size_t) chunk, 0.6f);
        const auto vintageAt = [] (int) { return 1.0f; };

        // With one channel the second buffer is still passed and compared, so it has to come out
        // the same both ways.
        for (const int numChannels : { 1, 2 })
        {
            Stages apart, together;
            std::vector<float> a0 ((size_t) chunk), a1 ((size_t) chunk), b0 ((size_t) chunk), b1 ((size_t) chunk);

            // Several chunks, so that both filters' states carry over from one to the next; the last
            // stretch starts and ends off the shaper's four-sample steps.
            for (int c = 0; c < 4; ++c)
            {
                // The last stretch has 118 samples, 29 steps of four and two over.
                const auto begin = c == 3 ? 3 : 0, end = c == 3 ? 121 : chunk;

                for (int i = 0; i < chunk; ++i)
                {
                    // Time runs on over the chunk boundaries, so the filters see one continuous
                    // signal.
                    const auto t = (float) (c * chunk + i);
                    a0[(size_t) i] = b0[(size_t) i] = 0.9f * std::sin (0.07f * t) + 0.3f * std::sin (1.9f * t);
                    a1[(size_t) i] = b1[(size_t) i] = 0.7f * std::cos (0.05f * t);
                }

                const FilterChain<1>::Channels y { a0.data(), a1.data() }, z { b0.data(), b1.data() };

                apart.vintage.secondStage (y, numChannels, begin, end, vintageAt);
                apart.push.process (y, numChannels, begin, end, amount.data(), [&] (int) -> const PushSaturator::Statics& { return statics; }, true);

                const auto tiltInLoop = [&] (auto channels)
                {
                    // The tilt works on the filter of together.push and goes out of scope before
                    // shapeTilted is called.
                    PushSaturator::Tilt<decltype (channels)::value> tilt (together.push);
                    together.vintage.secondStage (z, numChannels, begin, end, vintageAt, [&tilt] (int i, ChannelPair v) { tilt.step (i, v); });
                };

                // Tilt takes the channel count as a template argument, so the run-time count is
                // turned into a constant here.
                if (numChannels == 2)
                    tiltInLoop (std::integral_constant<int, 2> {});
                else
                    tiltInLoop (std::integral_constant<int, 1> {});

                // Has to follow the loop above, whose callback supplies the tilted samples that
                // this call shapes.
                together.push.shapeTilted (z, numChannels, begin, end, amount.data(), statics);

                // Compares the whole chunk, so a write outside begin to end in one of the two ways
                // would show as well.
                ASSERT_EQ (std::memcmp (a0.data(), b0.data(), a0.size() * sizeof (float)), 0) << numChannels << " channels, chunk " << c;
                ASSERT_EQ (std::memcmp (a1.data(), b1.data(), a1.size() * sizeof (float)), 0) << numChannels << " channels, chunk " << c;
            }
        }
    }
}
