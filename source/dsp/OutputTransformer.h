#pragma once

#include "ChannelPair.h"
#include "DspMath.h"
#include "FilterChain.h"

#include <array>

/** The output transformer's colour: low-mid and mid bumps and a gentle high shelf, then a soft
    saturation, cross-faded with the unprocessed sample by the stage's amount.
*/
class OutputTransformer
{
public:
    /** Designs the filters for the sample rate and clears their state. Allocates. */
    void prepare (double sampleRate);

    /** Samples begin to end of a chunk's channels in place; amountAt (i) is the stage's amount for
        sample i. Call only for a stretch where the amount is above 1e-6: the filters keep their state
        while the stage is off.
    */
    template <typename Amount>
    void process (FilterChain<3>::Channels y, int numChannels, int begin, int end, Amount&& amountAt) noexcept
    {
        for (int i = begin; i < end; ++i)
            amounts[(size_t) i] = amountAt (i);

        // The saturation and the blend hold nothing from sample to sample: four samples of a channel at a time.
        filters.processBlended (y, numChannels, begin, end, [this] (ChannelPair dry, ChannelPair filtered, auto lanes)
        {
            return mix (dry, filtered, lanes (amounts.data()));
        });
    }

private:
    static constexpr float saturationDrive = 1.4f, saturationShare = 0.3f;

    static ChannelPair mix (ChannelPair y, ChannelPair o, ChannelPair amount) noexcept
    {
        const auto shaped = o + (DspMath::softClipRational (saturationDrive * o) - o) * saturationShare;
        return amount * shaped + (1.0f - amount) * y;
    }

    FilterChain<3> filters;
    std::array<float, (size_t) DspMath::maxChunkSamples> amounts {}; // a chunk's amounts, for the blend
};
