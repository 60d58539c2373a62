#pragma once

#include "ChannelPair.h"
#include "DspMath.h"
#include "FilterChain.h"

#include <algorithm>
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
        // Both channels in the lanes of one register; the low boost runs inside the last loop.
        withChannelCount (numChannels, [&] (auto channels)
        {
            constexpr int c = decltype (channels)::value;

            if (uniform)
            {
                // The shapers hold nothing from sample to sample: four samples of a channel at a time.
                const auto vintage = vintageAt (begin);
                const auto& s = staticsAt (begin);

                for (int k = 0; k < c; ++k)
                    forEachFourSamples (y[(size_t) k], coloured[(size_t) k].data(), begin, end,
                                        [&] (ChannelPair x, auto) { return harmonics (x, vintage, s); });
            }
            else
            {
                for (int i = begin; i < end; ++i)
                    harmonics (ChannelPair::load<c> (y[0], y[1], i), vintageAt (i), staticsAt (i))
                        .template store<c> (coloured[0].data(), coloured[1].data(), i);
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
    /** The two Chebyshev shapers around the biased blend: y0 to y3. */
    static ChannelPair harmonics (ChannelPair y0, float vintage, const Statics& s) noexcept
    {
        constexpr float chebScale = 1.25f * 3.35f;
        constexpr float maxChebAmount = 4.5f;

        const auto cheb1 = (1.0f + 0.2f * vintage) * s.cheb1Base;
        const auto a1 = std::min (cheb1, maxChebAmount);
        const auto y1 = cheb1 >= 0.0f && a1 > 1.0e-6f ? y0 + chebyshev (y0) * chebScale * a1 : y0;

        const auto y2 = s.blend > 1.0e-7f
                          ? y1 + ((DspMath::softClipRational ((y1 + s.bias) * s.drive) - s.biasOut) * s.norm - y1) * s.blend
                          : y1;

        const auto a2 = std::min (s.cheb2, maxChebAmount);
        return s.cheb2 >= 0.0f && a2 > 1.0e-6f ? y2 + chebyshev (y2) * chebScale * a2 : y2;
    }

    /** A fixed mix of Chebyshev polynomials T1..T6 (no T4) of v clamped to -1..1, softly limited. */
    static ChannelPair chebyshev (ChannelPair v) noexcept
    {
        using DspMath::softClipRational;
        const auto x = clamp (v, -1.0f, 1.0f);
        const auto t1 = x;
        const auto t2 = 2.0f * x * t1 - 1.0f;
        const auto t3 = 2.0f * x * t2 - t1;
        const auto t4 = 2.0f * x * t3 - t2;
        const auto t5 = 2.0f * x * t4 - t3;
        const auto t6 = 2.0f * x * t5 - t4;
        const auto sum = 0.12589253f * t1 + 0.00102329f * t2 + 0.01071519f * t3 + 0.00028184f * t5 + 1.778e-5f * t6;
        return softClipRational (0.8f * ((softClipRational (2.0f * x) - x) * 0.1f + sum));
    }

    FilterChain<3> colour;
    FilterChain<1> lowBoost;
    std::array<std::array<float, (size_t) DspMath::maxChunkSamples>, 2> coloured {};
};
