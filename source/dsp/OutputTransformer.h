#pragma once

#include "DspMath.h"
#include "FilterChain.h"
#include "ShaperKernels.h"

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

        // The saturation and the blend hold nothing from sample to sample: a vector of a channel at a time.
        filters.processCopy (y, { filtered[0].data(), filtered[1].data() }, numChannels, begin, end);

        for (int k = 0; k < numChannels; ++k)
            ShaperKernels::outputTransformerBlend (y[(size_t) k], filtered[(size_t) k].data(), amounts.data(), y[(size_t) k], begin, end);
    }

    /** One sample in each lane: the filtered sample o through the soft saturation, cross-faded with the
        unprocessed sample y by amount.
    */
    template <typename Lanes>
    static Lanes blend (Lanes y, Lanes o, Lanes amount) noexcept
    {
        const auto shaped = o + (DspMath::softClipRational (saturationDrive * o) - o) * saturationShare;
        return amount * shaped + (1.0f - amount) * y;
    }

private:
    static constexpr float saturationDrive = 1.4f, saturationShare = 0.3f;

    FilterChain<3> filters;
    using ChunkArray = std::array<float, (size_t) DspMath::maxChunkSamples>;
    ChunkArray amounts {};                // a chunk's amounts, for the blend
    std::array<ChunkArray, 2> filtered {}; // the filters' output, for the blend
};
