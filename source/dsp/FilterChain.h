#pragma once

#include "ChannelPair.h"
#include "DspMath.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cstddef>

/** What FilterChain::processCopy runs alongside its filters when there is nothing else to run. */
struct NothingAlongside
{
    void operator()() const noexcept {}
};

/** A fixed cascade of biquads for channels 0 and 1; each stage's two channels share one coefficient
    object, so both channels always run the same design.

    The arithmetic is the framework's IIR filter's, operation for operation (transposed direct form II,
    with its state rounded to zero below 1e-8 at the end of every stretch), so the output is the same
    as running a juce::dsp::IIR::Filter per channel and stage over the stretch. It runs both channels
    in the lanes of one register and every stage in one pass over the samples, so the dependency chains
    of channels and stages overlap instead of waiting for one another; a cascade of two or more stages
    also holds two stages in each register (see runPipelined).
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

    /** The cascade's coefficients and state for the first numChannels channels as plain values, to be
        held in registers over a stretch: take them with load, step, and put the state back with save.
        A copy steps on its own.
    */
    template <int numChannels>
    struct Registers
    {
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

        ChannelPair b0[numStages], b1[numStages], b2[numStages], a1[numStages], a2[numStages];
        ChannelPair z1[numStages], z2[numStages];
    };

    /** The coefficients and the state of the first numChannels channels (the other lane 0 in mono). */
    template <int numChannels>
    Registers<numChannels> load() const noexcept
    {
        Registers<numChannels> r;

        for (std::size_t s = 0; s < numStages; ++s)
        {
            const auto* k = designs[s]->getRawCoefficients();
            r.b0[s] = ChannelPair::of (k[0]);
            r.b1[s] = ChannelPair::of (k[1]);
            r.b2[s] = ChannelPair::of (k[2]);
            r.a1[s] = ChannelPair::of (k[3]);
            r.a2[s] = ChannelPair::of (k[4]);

            const auto& s0 = state[0][s];
            const auto& s1 = state[1][s];
            r.z1[s] = numChannels >= 2 ? ChannelPair::of (s0.s1, s1.s1) : ChannelPair::of (s0.s1, 0.0f);
            r.z2[s] = numChannels >= 2 ? ChannelPair::of (s0.s2, s1.s2) : ChannelPair::of (s0.s2, 0.0f);
        }

        return r;
    }

    /** Writes the state of the first numChannels channels back (the other one is left as it was).
        Without snapping it is written as it is, as the framework's filter leaves it after single
        samples (processSample).
    */
    template <int numChannels, bool snapping = true>
    void save (const Registers<numChannels>& r) noexcept
    {
        for (std::size_t s = 0; s < numStages; ++s)
        {
            state[0][s] = written<snapping> (r.z1[s].channel0(), r.z2[s].channel0());

            if constexpr (numChannels >= 2)
                state[1][s] = written<snapping> (r.z1[s].channel1(), r.z2[s].channel1());
        }
    }

    /** One stretch of the cascade with its coefficients and state in registers: step takes the next
        sample of both channels through every stage, and the destructor saves the state. Lets a stage
        run the filters inside its own loop over the samples.
    */
    template <int numChannels, bool snapping = true>
    class Stretch
    {
    public:
        explicit Stretch (FilterChain& c) noexcept : chain (c), registers (c.template load<numChannels>()) {}
        ~Stretch() { chain.template save<numChannels, snapping> (registers); }

        Stretch (const Stretch&) = delete;
        Stretch& operator= (const Stretch&) = delete;

        ChannelPair step (ChannelPair x) noexcept { return registers.step (x); }

    private:
        FilterChain& chain;
        Registers<numChannels> registers;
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
        NothingAlongside nothing;
        processCopy (source, filtered, numChannels, begin, end, nothing);
    }

    /** processCopy that also calls alongside() once for each sample inside the filters' loop: work
        that does not depend on the filters runs while their chains wait. alongside is a small value
        (see NothingAlongside): a copy of it runs in the loop, held in registers, and is then copied
        back.
    */
    template <typename Alongside>
    void processCopy (Channels source, Channels filtered, int numChannels, int begin, int end, Alongside& alongside) noexcept
    {
        if (begin >= end)
            return;

        withChannelCount (numChannels, [&] (auto channels)
        {
            constexpr int c = decltype (channels)::value;
            run<c> (source, begin, end, [&] (int i, ChannelPair y) { y.template store<c> (filtered[0], filtered[1], i); }, alongside);
        });
    }

private:
    template <bool snapping>
    static State written (float s1, float s2) noexcept
    {
        if constexpr (snapping)
        {
            juce::dsp::util::snapToZero (s1);
            juce::dsp::util::snapToZero (s2);
        }

        return { s1, s2 };
    }

    /** Samples begin to end of source through every stage, handing emit (i, filtered sample i) each
        result in order. emit may overwrite source at i: every stage has read it by then.
    */
    template <int c, typename Emit, typename Alongside>
    void run (Channels source, int begin, int end, Emit&& emit, Alongside& alongside) noexcept
    {
        if constexpr (numStages == 1)
        {
            Stretch<c> filters (*this);
            auto local = alongside;

            for (int i = begin; i < end; ++i)
            {
                emit (i, filters.step (ChannelPair::load<c> (source[0], source[1], i)));
                local();
            }

            alongside = local;
        }
        else
        {
            runPipelined<c> (source, begin, end, emit, alongside);
        }
    }

    /** The cascade with two stages in each register, skewed by one sample: lanes 0-1 hold stage 2g of
        both channels at sample t - 2g and lanes 2-3 stage 2g + 1 at sample t - 2g - 1, so one
        instruction serves two stages. Each lane still does its own stage's arithmetic on its own
        sample in order; during the first and last numStages - 1 steps the lanes of stages that have
        no sample keep their state unchanged.
    */
    template <int c, typename Emit, typename Alongside>
    void runPipelined (Channels source, int begin, int end, Emit&& emit, Alongside& alongside) noexcept
    {
        constexpr int groups = (int) (numStages + 1) / 2;
        constexpr int latency = (int) numStages - 1;
        const int length = end - begin;

        __m128 b0[groups], b1[groups], b2[groups], a1[groups], a2[groups], z1[groups], z2[groups], previous[groups];

        // A missing upper stage of an odd cascade has zero coefficients and state: its lanes stay 0.
        const auto stages = [] (std::size_t lower, auto value)
        {
            const auto of = [&] (std::size_t stage) { return stage < numStages ? value (stage) : 0.0f; };
            return _mm_setr_ps (of (lower), of (lower), of (lower + 1), of (lower + 1));
        };
        const auto channels = [this] (std::size_t lower, float State::* member)
        {
            const auto of = [&] (std::size_t stage, int channel)
            {
                return stage < numStages && channel < c ? state[(std::size_t) channel][stage].*member : 0.0f;
            };
            return _mm_setr_ps (of (lower, 0), of (lower, 1), of (lower + 1, 0), of (lower + 1, 1));
        };

        for (int g = 0; g < groups; ++g)
        {
            const auto lower = (std::size_t) (2 * g);
            const auto coefficient = [&] (int index)
            {
                return stages (lower, [&] (std::size_t stage) { return designs[stage]->getRawCoefficients()[index]; });
            };
            b0[g] = coefficient (0);
            b1[g] = coefficient (1);
            b2[g] = coefficient (2);
            a1[g] = coefficient (3);
            a2[g] = coefficient (4);
            z1[g] = channels (lower, &State::s1);
            z2[g] = channels (lower, &State::s2);
            previous[g] = _mm_setzero_ps();
        }

        const auto step = [&] (__m128 x, auto masked, int t)
        {
            __m128 in[groups];
            in[0] = _mm_movelh_ps (x, previous[0]);

            for (int g = 1; g < groups; ++g)
                in[g] = _mm_shuffle_ps (previous[g - 1], previous[g], _MM_SHUFFLE (1, 0, 3, 2));

            for (int g = 0; g < groups; ++g)
            {
                const auto y = _mm_add_ps (_mm_mul_ps (in[g], b0[g]), z1[g]);
                const auto n1 = _mm_add_ps (_mm_sub_ps (_mm_mul_ps (in[g], b1[g]), _mm_mul_ps (y, a1[g])), z2[g]);
                const auto n2 = _mm_sub_ps (_mm_mul_ps (in[g], b2[g]), _mm_mul_ps (y, a2[g]));

                if constexpr (decltype (masked)::value)
                {
                    // Stage s has a sample at step t when 0 <= t - s < length.
                    const auto has = [&] (int stage) { return stage < (int) numStages && t - stage >= 0 && t - stage < length ? -1 : 0; };
                    const auto mask = _mm_castsi128_ps (_mm_setr_epi32 (has (2 * g), has (2 * g), has (2 * g + 1), has (2 * g + 1)));
                    z1[g] = _mm_or_ps (_mm_and_ps (mask, n1), _mm_andnot_ps (mask, z1[g]));
                    z2[g] = _mm_or_ps (_mm_and_ps (mask, n2), _mm_andnot_ps (mask, z2[g]));
                }
                else
                {
                    z1[g] = n1;
                    z2[g] = n2;
                }

                previous[g] = y;
            }

            if (t >= latency)
            {
                constexpr int last = groups - 1;
                const auto out = latency % 2 == 0 ? previous[last] : _mm_movehl_ps (previous[last], previous[last]);
                emit (begin + t - latency, ChannelPair { out });
            }
        };

        const auto input = [&] (int t) { return ChannelPair::load<c> (source[0], source[1], begin + t).v; };
        auto local = alongside;
        int t = 0;

        for (; t < latency; ++t)
        {
            step (t < length ? input (t) : _mm_setzero_ps(), std::true_type {}, t);

            if (t < length)
                local();
        }

        for (; t < length; ++t)
        {
            step (input (t), std::false_type {}, t);
            local();
        }

        alongside = local;

        for (; t < length + latency; ++t)
            step (_mm_setzero_ps(), std::true_type {}, t);

        for (int g = 0; g < groups; ++g)
        {
            alignas (16) float s1[4], s2[4];
            _mm_store_ps (s1, z1[g]);
            _mm_store_ps (s2, z2[g]);

            for (int half = 0; half < 2; ++half)
            {
                const auto stage = (std::size_t) (2 * g + half);

                if (stage >= numStages)
                    continue;

                for (int k = 0; k < c; ++k)
                {
                    auto a = s1[2 * half + k], b = s2[2 * half + k];
                    juce::dsp::util::snapToZero (a);
                    juce::dsp::util::snapToZero (b);
                    state[(std::size_t) k][stage] = { a, b };
                }
            }
        }
    }

    std::array<Coefficients::Ptr, numStages> designs;
    std::array<std::array<State, numStages>, 2> state {};
};
