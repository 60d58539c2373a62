#pragma once

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <array>
#include <cstddef>

/** A fixed cascade of biquads for channels 0 and 1; each stage's two channels share one coefficient
    object, so both channels always run the same design.

    The arithmetic is the framework's IIR filter's, operation for operation (transposed direct form II,
    with its state rounded to zero below 1e-8 at the end of every stretch), so the output is the same
    as running a juce::dsp::IIR::Filter per channel and stage over the stretch. It only runs every stage
    of both channels in one pass over the samples: the filters' dependency chains then overlap instead
    of waiting for one another.
*/
template <std::size_t numStages>
class FilterChain
{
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

    /** Samples begin to end of numChannels channels through every stage in place. */
    void process (Channels data, int numChannels, int begin, int end) noexcept
    {
        if (begin >= end)
            return;

        if (numChannels >= 2)
            run<2> (data, begin, end);
        else
            run<1> (data, begin, end);
    }

    /** Samples begin to end of source through every stage into the same places of filtered; source
        itself stays as it was (the stages that blend filtered and unfiltered signal need both).
    */
    void processCopy (Channels source, Channels filtered, int numChannels, int begin, int end) noexcept
    {
        for (int k = 0; k < numChannels; ++k)
            std::copy (source[(std::size_t) k] + begin, source[(std::size_t) k] + end, filtered[(std::size_t) k] + begin);

        process (filtered, numChannels, begin, end);
    }

    /** Samples begin to end of data through every stage (into scratch), then each replaced by
        blend (i, unfiltered, filtered): the shape of every stage that cross-fades its filtered signal.
    */
    template <typename Blend>
    void processBlended (Channels data, Channels scratch, int numChannels, int begin, int end, Blend&& blend) noexcept
    {
        processCopy (data, scratch, numChannels, begin, end);

        for (int k = 0; k < numChannels; ++k)
        {
            auto* x = data[(std::size_t) k];
            const auto* y = scratch[(std::size_t) k];

            for (int i = begin; i < end; ++i)
                x[i] = blend (i, x[i], y[i]);
        }
    }

private:
    struct State
    {
        float s1 = 0.0f, s2 = 0.0f;
    };

    template <int channels>
    void run (Channels data, int begin, int end) noexcept
    {
        float b0[numStages], b1[numStages], b2[numStages], a1[numStages], a2[numStages];

        for (std::size_t s = 0; s < numStages; ++s)
        {
            const auto* c = designs[s]->getRawCoefficients();
            b0[s] = c[0];
            b1[s] = c[1];
            b2[s] = c[2];
            a1[s] = c[3];
            a2[s] = c[4];
        }

        State local[channels][numStages];

        for (int k = 0; k < channels; ++k)
            for (std::size_t s = 0; s < numStages; ++s)
                local[k][s] = state[(std::size_t) k][s];

        for (int i = begin; i < end; ++i)
        {
            for (int k = 0; k < channels; ++k)
            {
                auto x = data[(std::size_t) k][i];

                for (std::size_t s = 0; s < numStages; ++s)
                {
                    auto& st = local[k][s];
                    const auto y = (x * b0[s]) + st.s1;
                    st.s1 = (x * b1[s]) - (y * a1[s]) + st.s2;
                    st.s2 = (x * b2[s]) - (y * a2[s]);
                    x = y;
                }

                data[(std::size_t) k][i] = x;
            }
        }

        for (int k = 0; k < channels; ++k)
        {
            for (std::size_t s = 0; s < numStages; ++s)
            {
                auto st = local[k][s];
                juce::dsp::util::snapToZero (st.s1);
                juce::dsp::util::snapToZero (st.s2);
                state[(std::size_t) k][s] = st;
            }
        }
    }

    std::array<Coefficients::Ptr, numStages> designs;
    std::array<std::array<State, numStages>, 2> state {};
};
