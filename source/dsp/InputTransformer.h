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

    /** Samples begin to end of a chunk's channels in place, each result then multiplied by gain (the
        gain that follows the stage, so it takes no pass of its own); amountAt (i) is the stage's amount
        for sample i. Call only for a stretch where the amount is above 1e-6: the filters keep their
        state while the stage is off.
    */
    template <typename Amount>
    void process (FilterChain<2>::Channels x, int numChannels, int begin, int end, Amount&& amountAt, float gain) noexcept
    {
        for (int i = begin; i < end; ++i)
            amounts[(size_t) i] = amountAt (i);

        // The saturation and the blend hold nothing from sample to sample: four samples of a channel at a time.
        filters.processBlended (x, numChannels, begin, end, [this, gain] (ChannelPair dry, ChannelPair filtered, auto lanes)
        {
            return mix (dry, filtered, lanes (amounts.data())) * gain;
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
    std::array<float, (size_t) DspMath::maxChunkSamples> amounts {}; // a chunk's amounts, for the blend
};
