/*
 * Compares the blends of TransformerKernel with plain float formulas, once for each instruction
 * set up to the one SimdTarget reports. Every round limits SimdTarget first, then runs both blends
 * over the same inputs into prefilled buffers, checks every sample inside and outside the stretch,
 * and repeats the output blend in place.
 */
#include "dsp/DspMath.h"
#include "dsp/SimdTarget.h"
#include "dsp/TransformerKernel.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    constexpr int numSamples = DspMath::maxChunkSamples;
    // The stretch is half open and 115 samples long: samples 3 and 117 are blended, samples 2 and
    // 118 must stay as they were.
    constexpr int begin = 3, end = 118; // neither on a vector boundary
    constexpr float untouched = 12345.0f;

    std::vector<float> ramp (float from, float to)
    {
        std::vector<float> values ((size_t) numSamples);

        for (int i = 0; i < numSamples; ++i)
            values[(size_t) i] = from + (to - from) * (float) i / (float) (numSamples - 1);

        return values;
    }

    // The blends sample by sample in float, in the order the transformers define them.
    float inputBlendOf (float x, float y, float a, float gain)
    {
        // The comparison with the kernel is exact, so the grouping of the terms counts: an
        // algebraically equal form could round differently.
        const auto shaped = 0.07f * DspMath::softClipRational (1.7f * y) + (1.0f - 0.07f) * y;
        return (a * shaped + (1.0f - a) * x) * gain;
    }

    float outputBlendOf (float y, float o, float a)
    {
        const auto shaped = o + (DspMath::softClipRational (1.4f * o) - o) * 0.3f;
        return a * shaped + (1.0f - a) * y;
    }

    TEST (TransformerKernel, EveryInstructionSetBlendsAsTheSampleBySampleFormulaAndWritesOnlyItsStretch)
    {
        auto dry = ramp (-2.0f, 2.0f), filtered = ramp (3.5f, -3.5f), amounts = ramp (0.0f, 1.0f);
        dry[10] = 0.0f;
        filtered[11] = 40.0f;   // beyond the soft clip's knee
        filtered[12] = -1.0e-30f;
        // At an amount of 1 the unshaped term is multiplied by zero, which leaves the shaped part
        // alone.
        amounts[13] = 1.0f;

        const auto supported = SimdTarget::current();

        for (const auto kind : { SimdTarget::baseline, SimdTarget::sse4, SimdTarget::avx2 })
        {
            // The kinds are listed in ascending order, so the first one above the supported level
            // ends the loop.
            if (kind > supported)
                break;

            SimdTarget::limitTo (kind);
            // New buffers for each kind keep the results of the round before from passing as this
            // one's.
            std::vector<float> input ((size_t) numSamples, untouched), output ((size_t) numSamples, untouched);
            TransformerKernel::inputBlend (dry.data(), filtered.data(), amounts.data(), input.data(), begin, end, 0.70794576f);
            TransformerKernel::outputBlend (dry.data(), filtered.data(), amounts.data(), output.data(), begin, end);

            for (int i = 0; i < numSamples; ++i)
            {
                const auto k = (size_t) i;
                const auto inside = i >= begin && i < end;
                ASSERT_EQ (input[k], inside ? inputBlendOf (dry[k], filtered[k], amounts[k], 0.70794576f) : untouched)
                    << "input blend, instruction set " << kind << ", sample " << i;
                ASSERT_EQ (output[k], inside ? outputBlendOf (dry[k], filtered[k], amounts[k]) : untouched)
                    << "output blend, instruction set " << kind << ", sample " << i;
            }

            // In place, as the transformers run it.
            auto inPlace = dry;
            // The first input is also the destination here, so a sample must be read before it is
            // overwritten. Working on a copy keeps dry intact for the next kind.
            TransformerKernel::outputBlend (inPlace.data(), filtered.data(), amounts.data(), inPlace.data(), begin, end);
            EXPECT_EQ (std::vector<float> (inPlace.begin() + begin, inPlace.begin() + end),
                       std::vector<float> (output.begin() + begin, output.begin() + end));
        }

        SimdTarget::limitTo (supported);
    }
}
