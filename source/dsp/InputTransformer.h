#pragma once

#include "DspMath.h"
#include "FilterChain.h"
#include "ShaperKernels.h"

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
        state while the stage is off. alongside() is called once for each sample inside the filters'
        loop (see FilterChain::processCopy).
    */
    template <typename Amount, typename Alongside>
    void process (FilterChain<2>::Channels x, int numChannels, int begin, int end, Amount&& amountAt, float gain,
                  Alongside& alongside) noexcept
    {
        for (int i = begin; i < end; ++i)
            amounts[(size_t) i] = amountAt (i);

        // The saturation and the blend hold nothing from sample to sample: a vector of a channel at a time.
        filters.processCopy (x, { filtered[0].data(), filtered[1].data() }, numChannels, begin, end, alongside);

        for (int k = 0; k < numChannels; ++k)
            ShaperKernels::inputTransformerBlend (x[(size_t) k], filtered[(size_t) k].data(), amounts.data(), x[(size_t) k], begin, end, gain);
    }

    /** One sample in each lane: the filtered sample y through the soft saturation, cross-faded with the
        dry sample x by amount, then times gain.
    */
    template <typename Lanes>
    static Lanes blend (Lanes x, Lanes y, Lanes amount, float gain) noexcept
    {
        const auto shaped = saturationShare * DspMath::softClipRational (saturationDrive * y) + (1.0f - saturationShare) * y;
        return (amount * shaped + (1.0f - amount) * x) * gain;
    }

private:
    static constexpr float saturationDrive = 1.7f, saturationShare = 0.07f;

    FilterChain<2> filters;
    using ChunkArray = std::array<float, (size_t) DspMath::maxChunkSamples>;
    ChunkArray amounts {};                // a chunk's amounts, for the blend
    std::array<ChunkArray, 2> filtered {}; // the filters' output, for the blend
};
