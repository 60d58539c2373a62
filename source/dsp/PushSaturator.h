#pragma once

#include "ChannelPair.h"
#include "DspMath.h"
#include "FilterChain.h"

#include <algorithm>
#include <array>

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
            tilt.processCopy (y, { tilted[0].data(), tilted[1].data() }, numChannels, begin, end);
            shapeTilted (y, numChannels, begin, end, amount, staticsAt (begin));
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

    /** The presence tilt for a caller that runs it inside a loop of its own, so that its chain
        overlaps another filter's: step (i, x) filters sample i of both channels and keeps it for
        shapeTilted. The filter's state is written back when the Tilt goes.
    */
    template <int numChannels>
    class Tilt
    {
    public:
        explicit Tilt (PushSaturator& owner) noexcept : push (owner), filter (owner.tilt) {}

        void step (int i, ChannelPair x) noexcept
        {
            filter.step (x).template store<numChannels> (push.tilted[0].data(), push.tilted[1].data(), i);
        }

    private:
        PushSaturator& push;
        FilterChain<1>::Stretch<numChannels> filter;
    };

    /** Once the tilt has filtered samples begin to end of y (through a Tilt, or in process): the
        shaper with statics s, which hold for every one of them. It holds nothing from sample to
        sample, so it takes a vector of samples of a channel at a time.
    */
    void shapeTilted (FilterChain<1>::Channels y, int numChannels, int begin, int end, const float* amount, const Statics& s) noexcept;

    /** The biased shaper on the tilted sample t, blended into out by the amount: for a ChannelPair or a
        wider vector of the same operations, lane by lane.
    */
    template <typename Lanes>
    static Lanes shape (Lanes out, Lanes t, Lanes amount, const Statics& s) noexcept
    {
        const auto a = DspMath::softClipRational (t * s.drive);
        const auto b = (DspMath::softClipRational ((t + s.bias) * s.drive) - s.biasOut) * s.norm;
        return out + ((a + (b - a) * 0.15f * amount) * s.makeup - out) * amount;
    }

private:
    FilterChain<1> tilt;
    std::array<std::array<float, (size_t) DspMath::maxChunkSamples>, 2> tilted {}; // a Tilt's samples
};
