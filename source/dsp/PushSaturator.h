#pragma once

#include "ChannelPair.h"
#include "DspMath.h"
#include "FilterChain.h"

#include <algorithm>

/** PUSH: even-harmonic saturation. A presence tilt feeds a slightly biased soft clipper; the bias makes
    the curve asymmetric, its output offset is removed and the slope at zero restored.
*/
class PushSaturator
{
public:
    /** The values that depend only on the amount: once per block, or per sample while it ramps. */
    struct Statics
    {
        float makeup = 1.0f, bias = 0.0f, drive = 1.0f, biasOut = 0.0f, norm = 1.0f;
    };

    /** makeupGain is the gain of -10 x amount dB (the caller may take it from a cache). */
    static Statics statics (float amount, float makeupGain) noexcept
    {
        Statics s;
        s.makeup = makeupGain;
        s.bias = 0.006f * amount;
        s.drive = 1.0f + 10.0f * amount;
        s.biasOut = DspMath::softClipRational (s.bias * s.drive);
        s.norm = 1.0f / std::max ((1.0f - s.biasOut * s.biasOut) * s.drive, 0.25f);
        return s;
    }

    static float makeupDb (float amount) noexcept { return -10.0f * amount; }

    /** Designs the filters for the sample rate and clears their state. Allocates. */
    void prepare (double sampleRate);

    /** Samples begin to end of a chunk's channels in place, with amount[i] the PUSH amount of sample i;
        staticsAt (i) gives the statics for sample i, and uniform says they are the same for every
        sample of the stretch. Call only for a stretch where the amount is above 1e-6.
    */
    template <typename StaticsAt>
    void process (FilterChain<1>::Channels y, int numChannels, int begin, int end, const float* amount,
                  StaticsAt&& staticsAt, bool uniform) noexcept
    {
        if (uniform)
        {
            // The tilt first; the shaper holds nothing from sample to sample, so it then takes four
            // samples of a channel at a time.
            const auto& s = staticsAt (begin);
            tilt.processBlended (y, numChannels, begin, end, [&] (ChannelPair out, ChannelPair tilted, auto lanes)
            {
                return shape (out, tilted, lanes (amount), s);
            });

            return;
        }

        // Both channels in the lanes of one register, with the tilt filter in the same loop.
        withChannelCount (numChannels, [&] (auto channels)
        {
            constexpr int c = decltype (channels)::value;
            FilterChain<1>::Stretch<c> tilted (tilt);

            for (int i = begin; i < end; ++i)
            {
                const auto out = ChannelPair::load<c> (y[0], y[1], i);
                shape (out, tilted.step (out), ChannelPair::of (amount[i]), staticsAt (i)).template store<c> (y[0], y[1], i);
            }
        });
    }

private:
    /** The biased shaper on the tilted sample t, blended into out by the amount. */
    static ChannelPair shape (ChannelPair out, ChannelPair t, ChannelPair amount, const Statics& s) noexcept
    {
        const auto a = DspMath::softClipRational (t * s.drive);
        const auto b = (DspMath::softClipRational ((t + s.bias) * s.drive) - s.biasOut) * s.norm;
        return out + ((a + (b - a) * 0.15f * amount) * s.makeup - out) * amount;
    }

    FilterChain<1> tilt;
};
