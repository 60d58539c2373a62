#pragma once

#include "ChannelPair.h"
#include "DspMath.h"
#include "FilterChain.h"
#include "GlowKernel.h"

#include <array>

/** GLOW: odd-harmonic saturation. Two Chebyshev shapers around a biased soft-clip blend, a colour EQ
    and a low boost, cross-faded in by the amount.
*/
class GlowSaturator
{
public:
    /** The values that depend only on the amount: once per block, or per sample while it ramps. */
    struct Statics
    {
        float makeup = 1.0f, amount = 0.0f;
        float cheb1Base = 0.0f, cheb2 = 0.0f;
        float drive = 0.85f, bias = 0.004f, blend = 0.01f, biasOut = 0.0f, norm = 1.0f;
    };

    /** makeupGain is the gain of -12 x amount dB (the caller may take it from a cache). */
    static Statics statics (float amount, float makeupGain) noexcept;

    static float makeupDb (float amount) noexcept { return -12.0f * amount; }

    /** The drive curve of the amount (0..1). */
    static float glowCurve (float x) noexcept;

    /** The smoother's target for the "OddSaturation" percentage. */
    static float targetForPercent (float percent) noexcept;

    /** Designs the filters for the sample rate and clears their state. Allocates. */
    void prepare (double sampleRate);

    /** Samples begin to end of a chunk's channels in place, with amount[i] the GLOW amount of sample i;
        vintageAt (i) gives the Vintage amount and staticsAt (i) the statics of sample i. uniform says
        that both are the same for every sample of the stretch. Call only for a stretch where the amount
        is above 1e-6.
    */
    template <typename VintageAt, typename StaticsAt>
    void process (FilterChain<1>::Channels y, int numChannels, int begin, int end, const float* amount,
                  VintageAt&& vintageAt, StaticsAt&& staticsAt, bool uniform) noexcept
    {
        // The filters run both channels in the lanes of one register; the low boost runs inside the last loop.
        withChannelCount (numChannels, [&] (auto channels)
        {
            constexpr int c = decltype (channels)::value;

            // The shapers hold nothing from sample to sample: a vector of samples of a channel at a time.
            if (uniform)
            {
                const auto shape = shapeOf (vintageAt (begin), staticsAt (begin));

                for (int k = 0; k < c; ++k)
                    GlowKernel::harmonics (y[(size_t) k], coloured[(size_t) k].data(), begin, end, shape);
            }
            else
            {
                for (int i = begin; i < end; ++i)
                    shapes.put (i, shapeOf (vintageAt (i), staticsAt (i)));

                for (int k = 0; k < c; ++k)
                    GlowKernel::harmonics (y[(size_t) k], coloured[(size_t) k].data(), begin, end, shapes);
            }

            colour.process ({ coloured[0].data(), coloured[1].data() }, c, begin, end);

            FilterChain<1>::Stretch<c> boosted (lowBoost);

            for (int i = begin; i < end; ++i)
            {
                const auto& s = staticsAt (i);
                auto out = ChannelPair::load<c> (y[0], y[1], i);
                out = out + (ChannelPair::load<c> (coloured[0].data(), coloured[1].data(), i) * s.makeup - out) * s.amount; // v
                (out + (boosted.step (out) - out) * amount[i]).template store<c> (y[0], y[1], i);
            }
        });
    }

private:
    static GlowKernel::Shape shapeOf (float vintage, const Statics& s) noexcept
    {
        return { vintage, s.cheb1Base, s.cheb2, s.drive, s.bias, s.blend, s.biasOut, s.norm };
    }

    FilterChain<3> colour;
    FilterChain<1> lowBoost;
    std::array<std::array<float, (size_t) DspMath::maxChunkSamples>, 2> coloured {};
    GlowKernel::ShapeRows shapes {}; // each sample's shape while the amounts move
};
