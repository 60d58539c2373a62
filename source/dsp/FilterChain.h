#pragma once

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <array>
#include <cstddef>

/** A fixed cascade of biquads for channels 0 and 1; each stage's two filters share one coefficient
    object, so both channels always run the same design.
*/
template <std::size_t numStages>
class FilterChain
{
public:
    using Coefficients = juce::dsp::IIR::Coefficients<float>;

    /** Gives the design to both channels' filter of one stage and clears their state. */
    void setStage (std::size_t stage, Coefficients::Ptr design)
    {
        for (auto& channel : filters)
        {
            channel[stage].coefficients = design;
            channel[stage].reset();
        }
    }

    /** A stretch of one channel through every stage in place, stage after stage: the same result as
        processSample on each sample, but the framework's block loop keeps the coefficients in
        registers (it also rounds state values below 1e-8 to zero at the end of the stretch).
    */
    void process (int channel, float* data, int numSamples) noexcept
    {
        if (numSamples <= 0)
            return;

        juce::dsp::AudioBlock<float> block (&data, 1, (size_t) numSamples);
        const juce::dsp::ProcessContextReplacing<float> context (block);

        for (auto& filter : filters[(std::size_t) channel])
            filter.process (context);
    }

    /** Samples begin to end of source through every stage into the same places of filtered; source
        itself stays as it was (the stages that blend filtered and unfiltered signal need both).
    */
    void processCopy (int channel, const float* source, float* filtered, int begin, int end) noexcept
    {
        std::copy (source + begin, source + end, filtered + begin);
        process (channel, filtered + begin, end - begin);
    }

    /** Samples begin to end of data through every stage (into scratch), then each replaced by
        blend (i, unfiltered, filtered): the shape of every stage that cross-fades its filtered signal.
    */
    template <typename Blend>
    void processBlended (int channel, float* data, float* scratch, int begin, int end, Blend&& blend) noexcept
    {
        processCopy (channel, data, scratch, begin, end);

        for (int i = begin; i < end; ++i)
            data[i] = blend (i, data[i], scratch[i]);
    }

    /** The sample through every stage of one channel, in stage order. */
    float processSample (int channel, float x) noexcept
    {
        for (auto& filter : filters[(std::size_t) channel])
            x = filter.processSample (x);

        return x;
    }

private:
    std::array<std::array<juce::dsp::IIR::Filter<float>, numStages>, 2> filters;
};
