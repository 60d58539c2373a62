#include "dsp/FilterChain.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    using Coefficients = juce::dsp::IIR::Coefficients<float>;

    /** Work run alongside the filters: counts its calls. */
    struct CountingAlongside
    {
        void operator()() noexcept { ++calls; }
        int calls = 0;
    };

    /** Runs a cascade of numStages designs over stretches of uneven lengths, some of them mono, and
        compares every sample bit for bit with the framework's filters run per channel and stage: a
        mono stretch must leave channel 1 exactly where it was. The work alongside runs once for each
        sample, and its copy in the loop comes back.
    */
    template <std::size_t numStages>
    void expectFrameworkResultsOverMixedStretches()
    {
        constexpr double sampleRate = 48000.0;
        const Coefficients::Ptr designs[] { Coefficients::makePeakFilter (sampleRate, 150.0, 0.707, 1.26f),
                                            Coefficients::makeHighShelf (sampleRate, 1500.0, 0.5, 1.19f),
                                            Coefficients::makeLowShelf (sampleRate, 60.0, 0.7, 1.13f) };

        FilterChain<numStages> chain;
        std::vector<juce::dsp::IIR::Filter<float>> reference[2];

        for (std::size_t s = 0; s < numStages; ++s)
        {
            chain.setStage (s, designs[s]);

            for (auto& channel : reference)
                channel.emplace_back (designs[s]);
        }

        struct Stretch { int length, numChannels; };
        const Stretch stretches[] { { 1, 2 }, { 2, 2 }, { 3, 1 }, { 128, 2 }, { 1, 1 }, { 5, 2 }, { 64, 1 }, { 2, 1 }, { 77, 2 } };

        juce::Random random (11);

        for (const auto& stretch : stretches)
        {
            std::vector<float> source[2], filtered[2], expected[2];

            for (int k = 0; k < 2; ++k)
            {
                for (int i = 0; i < stretch.length; ++i)
                    source[k].push_back (random.nextFloat() * 2.0f - 1.0f);

                filtered[k].assign (source[k].size(), 0.0f);
                expected[k] = source[k];
            }

            // Offset into the buffers, so the stretch does not start at sample 0.
            const int begin = 3;
            for (int k = 0; k < 2; ++k)
            {
                source[k].insert (source[k].begin(), (size_t) begin, 0.5f);
                filtered[k].insert (filtered[k].begin(), (size_t) begin, 0.0f);
            }

            const auto unfiltered = source[0];
            CountingAlongside alongside;
            chain.processCopy ({ source[0].data(), source[1].data() }, { filtered[0].data(), filtered[1].data() },
                               stretch.numChannels, begin, begin + stretch.length, alongside);
            EXPECT_EQ (alongside.calls, stretch.length) << numStages << " stages";

            for (int k = 0; k < stretch.numChannels; ++k)
            {
                float* channel[] { expected[k].data() };
                juce::dsp::AudioBlock<float> block (channel, 1, (size_t) stretch.length);

                for (auto& filter : reference[k])
                    filter.process (juce::dsp::ProcessContextReplacing<float> (block));

                for (int i = 0; i < stretch.length; ++i)
                    ASSERT_EQ (filtered[(size_t) k][(size_t) (begin + i)], expected[k][(size_t) i])
                        << numStages << " stages, stretch of " << stretch.length << ", channel " << k << ", sample " << i;
            }

            EXPECT_EQ (source[0], unfiltered) << "the source is left as it was";
        }
    }

    TEST (FilterChain, MatchesTheFrameworkFiltersKeepsChannelOneThroughMonoStretchesAndRunsWorkAlongside)
    {
        expectFrameworkResultsOverMixedStretches<1>();
        expectFrameworkResultsOverMixedStretches<2>();
        expectFrameworkResultsOverMixedStretches<3>();
    }
}
