#pragma once

#include "ChannelPair.h"
#include "DspMath.h"
#include "FilterChain.h"

#include <array>

/** The Vintage mode's colour: a soft drive before the detector, low-passed even and odd harmonics
    after the gain, and 3 dB less level at the end, each scaled by the Vintage amount.
*/
class VintageColour
{
public:
    /** Designs the filters for the sample rate and clears their state. Allocates. */
    void prepare (double sampleRate);

    /** Before the pad and the detector; for a float, a ChannelPair or a wider vector of the same
        operations (lane by lane).
    */
    template <typename Value>
    static Value firstStage (Value x, Value amount) noexcept
    {
        return x + (DspMath::softClipRational (1.25f * x) - x) * 0.35f * amount;
    }

    /** After the gain, samples begin to end of a chunk's channels in place; amountAt (i) is the Vintage
        amount of sample i. Call only for a stretch where the amount is above 1e-6.
    */
    template <typename Amount>
    void secondStage (FilterChain<1>::Channels y, int numChannels, int begin, int end, Amount&& amountAt) noexcept
    {
        secondStage (y, numChannels, begin, end, amountAt, [] (int, ChannelPair) {});
    }

    /** The same, handing each result to then (i, sample i of both channels) inside the low-pass's
        loop, where the next stage's filter can run beside it.
    */
    template <typename Amount, typename Then>
    void secondStage (FilterChain<1>::Channels y, int numChannels, int begin, int end, Amount&& amountAt, Then&& then) noexcept
    {
        // The harmonics' shaper holds nothing from sample to sample: a vector of samples of a channel at
        // a time, ahead of the low-pass, which runs both channels in the lanes of one register.
        shapeHarmonics (y, numChannels, begin, end);

        withChannelCount (numChannels, [&] (auto channels)
        {
            constexpr int c = decltype (channels)::value;
            FilterChain<1>::Stretch<c> lowPassed (lowPass);

            for (int i = begin; i < end; ++i)
            {
                const auto h = lowPassed.step (ChannelPair::load<c> (harmonics[0].data(), harmonics[1].data(), i));
                const auto out = ChannelPair::load<c> (y[0], y[1], i) + amountAt (i) * h;
                out.template store<c> (y[0], y[1], i);
                then (i, out);
            }
        });
    }

    /** The even and odd harmonics of x that the low-pass takes, for a ChannelPair or a wider vector of
        the same operations, lane by lane.
    */
    template <typename Lanes>
    static Lanes harmonicsOf (Lanes x) noexcept
    {
        const auto s = DspMath::softClipRational (1.1f * x);
        return 0.5f * s * s + 0.7f * s;
    }

    /** Full Vintage is 3 dB quieter; 1 (no change) while Vintage is off. */
    static float makeup (float amount) noexcept
    {
        return amount > 1.0e-6f ? DspMath::dbToGain (-3.0f * amount) : 1.0f;
    }

private:
    /** harmonics[k][i] = harmonicsOf (y[k][i]) for samples begin to end. */
    void shapeHarmonics (FilterChain<1>::Channels y, int numChannels, int begin, int end) noexcept;

    FilterChain<1> lowPass;
    std::array<std::array<float, (size_t) DspMath::maxChunkSamples>, 2> harmonics {}; // the low-pass's input
};
