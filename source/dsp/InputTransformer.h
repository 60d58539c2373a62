#pragma once

#include "ChannelPair.h"
#include "DspMath.h"
#include "FilterChain.h"

#include <array>

/** The input transformer's colour: a low-shelf lift at 60 Hz and a slight 10 kHz roll-off, then a
    touch of soft saturation, cross-faded with the dry sample by the stage's amount.
*/
class InputTransformer
{
public:
    /** Designs the filters for the sample rate and clears their state. Allocates. */
    void prepare (double sampleRate);

    /** Samples begin to end of a chunk's channels in place; amountAt (i) is the stage's amount for
        sample i. Call only for a stretch where the amount is above 1e-6: the filters keep their state
        while the stage is off.
    */
    template <typename Amount>
    void process (FilterChain<2>::Channels x, int numChannels, int begin, int end, Amount&& amountAt) noexcept
    {
        filters.processCopy (x, { filtered[0].data(), filtered[1].data() }, numChannels, begin, end);

        for (int i = begin; i < end; ++i)
            amounts[(size_t) i] = amountAt (i);

        // The saturation and the blend hold nothing from sample to sample: four samples of a channel at a time.
        for (int k = 0; k < numChannels; ++k)
            forEachFourSamples (x[(size_t) k], x[(size_t) k], begin, end, [&] (ChannelPair dry, auto lanes)
            {
                return mix (dry, lanes (filtered[(size_t) k].data()), lanes (amounts.data()));
            });
    }

private:
    static constexpr float saturationDrive = 1.7f, saturationShare = 0.07f;

    static ChannelPair mix (ChannelPair x, ChannelPair y, ChannelPair amount) noexcept
    {
        const auto shaped = saturationShare * DspMath::softClipRational (saturationDrive * y) + (1.0f - saturationShare) * y;
        return amount * shaped + (1.0f - amount) * x;
    }

    FilterChain<2> filters;
    // A chunk's filtered samples and amounts, for the blend.
    std::array<std::array<float, (size_t) DspMath::maxChunkSamples>, 2> filtered {};
    std::array<float, (size_t) DspMath::maxChunkSamples> amounts {};
};
