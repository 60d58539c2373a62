#pragma once

#include "ChannelPair.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cstddef>

/** A fixed cascade of biquads for channels 0 and 1; each stage's two channels share one coefficient
    object, so both channels always run the same design.

    The arithmetic is the framework's IIR filter's, operation for operation (transposed direct form II,
    with its state rounded to zero below 1e-8 at the end of every stretch), so the output is the same
    as running a juce::dsp::IIR::Filter per channel and stage over the stretch. It runs both channels
    in the lanes of one register and every stage in one pass over the samples, so the dependency chains
    of channels and stages overlap instead of waiting for one another.
*/
template <std::size_t numStages>
class FilterChain
{
    struct State
    {
        float s1 = 0.0f, s2 = 0.0f;
    };

public:
    using Coefficients = juce::dsp::IIR::Coefficients<float>;

    /** Chunk-relative sample pointers of channel 0 and 1 (channel 1 is unused for one channel). */
    using Channels = std::array<float*, 2>;

    /** Gives the design (second order) to both channels' filter of one stage and clears their state. */
    void setStage (std::size_t stage, Coefficients::Ptr design)
    {
        jassert (design != nullptr && design->getFilterOrder() == 2);
        designs[stage] = std::move (design);

        for (auto& channel : state)
            channel[stage] = {};
    }

    /** One stretch of the cascade with its coefficients and state in registers: step takes the next
        sample of both channels through every stage, and the destructor writes the state of the first
        numChannels channels back (the other one is left as it was). Lets a stage run the filters
        inside its own loop over the samples.
    */
    template <int numChannels>
    class Stretch
    {
    public:
        explicit Stretch (FilterChain& c) noexcept : chain (c)
        {
            for (std::size_t s = 0; s < numStages; ++s)
            {
                const auto* k = chain.designs[s]->getRawCoefficients();
                b0[s] = ChannelPair::of (k[0]);
                b1[s] = ChannelPair::of (k[1]);
                b2[s] = ChannelPair::of (k[2]);
                a1[s] = ChannelPair::of (k[3]);
                a2[s] = ChannelPair::of (k[4]);

                const auto& s0 = chain.state[0][s];
                const auto& s1 = chain.state[1][s];
                z1[s] = numChannels >= 2 ? ChannelPair::of (s0.s1, s1.s1) : ChannelPair::of (s0.s1, 0.0f);
                z2[s] = numChannels >= 2 ? ChannelPair::of (s0.s2, s1.s2) : ChannelPair::of (s0.s2, 0.0f);
            }
        }

        ~Stretch()
        {
            for (std::size_t s = 0; s < numStages; ++s)
            {
                chain.state[0][s] = snapped (z1[s].channel0(), z2[s].channel0());

                if constexpr (numChannels >= 2)
                    chain.state[1][s] = snapped (z1[s].channel1(), z2[s].channel1());
            }
        }

        Stretch (const Stretch&) = delete;
        Stretch& operator= (const Stretch&) = delete;

        ChannelPair step (ChannelPair x) noexcept
        {
            for (std::size_t s = 0; s < numStages; ++s)
            {
                const auto y = (x * b0[s]) + z1[s];
                z1[s] = (x * b1[s]) - (y * a1[s]) + z2[s];
                z2[s] = (x * b2[s]) - (y * a2[s]);
                x = y;
            }

            return x;
        }

    private:
        static State snapped (float s1, float s2) noexcept
        {
            juce::dsp::util::snapToZero (s1);
            juce::dsp::util::snapToZero (s2);
            return { s1, s2 };
        }

        FilterChain& chain;
        ChannelPair b0[numStages], b1[numStages], b2[numStages], a1[numStages], a2[numStages];
        ChannelPair z1[numStages], z2[numStages];
    };

    /** Samples begin to end of numChannels channels through every stage in place. */
    void process (Channels data, int numChannels, int begin, int end) noexcept
    {
        processCopy (data, data, numChannels, begin, end);
    }

    /** Samples begin to end of source through every stage into the same places of filtered; source
        itself stays as it was (the stages that blend filtered and unfiltered signal need both).
    */
    void processCopy (Channels source, Channels filtered, int numChannels, int begin, int end) noexcept
    {
        if (begin >= end)
            return;

        withChannelCount (numChannels, [&] (auto channels)
        {
            constexpr int c = decltype (channels)::value;
            Stretch<c> filters (*this);

            for (int i = begin; i < end; ++i)
                filters.step (ChannelPair::load<c> (source[0], source[1], i)).template store<c> (filtered[0], filtered[1], i);
        });
    }

    /** Samples begin to end of data through every stage, each then replaced by
        blend (i, unfiltered, filtered) of both channels: the shape of every stage that cross-fades its
        filtered signal.
    */
    template <typename Blend>
    void processBlended (Channels data, int numChannels, int begin, int end, Blend&& blend) noexcept
    {
        if (begin >= end)
            return;

        withChannelCount (numChannels, [&] (auto channels)
        {
            constexpr int c = decltype (channels)::value;
            Stretch<c> filters (*this);

            for (int i = begin; i < end; ++i)
            {
                const auto x = ChannelPair::load<c> (data[0], data[1], i);
                blend (i, x, filters.step (x)).template store<c> (data[0], data[1], i);
            }
        });
    }

private:
    std::array<Coefficients::Ptr, numStages> designs;
    std::array<std::array<State, numStages>, 2> state {};
};
