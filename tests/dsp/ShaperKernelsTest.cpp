/*
 * Checks the vector kernels of the shaping stages against the formula for one sample, bit for bit,
 * on each instruction set up to the current one. A table pairs each kernel with that formula, and
 * one loop runs the pairs over several stretches of the same input rows. Samples outside a stretch
 * are compared too, so a kernel that writes past its bounds fails. The instruction set is a global
 * setting, which the test lowers step by step and puts back at the end.
 */
#include "dsp/ShaperKernels.h"
#include "dsp/SimdTarget.h"
#include "dsp/SmashStage.h"
#include "dsp/VintageColour.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <vector>

namespace
{
    constexpr int numSamples = DspMath::maxChunkSamples;
    // Fills an output that is separate from its input, so that samples the kernel should not write
    // can be recognised.
    constexpr float untouched = 12345.0f;

    // Both ends are reached exactly where they can be, since the last index is divided by
    // numSamples - 1.
    std::vector<float> ramp (float from, float to)
    {
        std::vector<float> v ((size_t) numSamples);

        for (int i = 0; i < numSamples; ++i)
            v[(size_t) i] = from + (to - from) * (float) i / (float) (numSamples - 1);

        return v;
    }

    /** A kernel, and its stage's formula on one sample (in lane 0 of a ChannelPair, or written out). */
    struct Case
    {
        const char* name;
        // Decides what must stand outside the stretch: the input itself for a kernel that
        // overwrites its buffer, untouched for one with a separate output.
        bool inPlace;
        // Takes the input, the output, and the stretch from begin up to but not including end.
        std::function<void (const std::vector<float>&, std::vector<float>&, int, int)> kernel;
        // The index picks this sample's gain, amount and other settings out of the rows that the
        // kernel reads as arrays.
        std::function<float (float x, int i)> oneSample;
    };

    TEST (ShaperKernels, EveryInstructionSetGivesEachSampleWhatTheStageGivesItAloneAndWritesOnlyItsStretch)
    {
        // The ramp covers the usual levels; the three samples set after it add an exact zero, a
        // level far beyond the ramp and a tiny one.
        auto in = ramp (-3.0f, 3.0f);
        in[20] = 0.0f;
        in[21] = 40.0f;
        in[22] = 1.0e-30f;

        // Gains from full reduction through none to above 1, with a NaN and a negative one.
        auto gain = ramp (0.0f, 1.3f);
        // A NaN gain has to give the same bits from the kernel as from the stage, so the order of
        // operands in a minimum or maximum matters here.
        gain[30] = std::numeric_limits<float>::quiet_NaN();
        gain[31] = -0.5f;
        const auto amount = ramp (0.1f, 1.0f), makeup = ramp (0.7f, 1.0f), tilted = ramp (1.5f, -2.0f);
        const auto push = PushSaturator::statics (0.6f, 0.55f);
        auto filtered = ramp (3.5f, -3.5f);
        filtered[11] = 40.0f; // beyond the soft clip's knee
        filtered[12] = -1.0e-30f;
        constexpr float pad = 0.70794576f;

        // The transformers' blends written out sample by sample in float, in the order they define them.
        const auto inputBlendOf = [] (float x, float y, float a)
        {
            // The order of operations is part of the check, because regrouping the terms could
            // round differently and change the last bit. With a = 0 the result is x * pad; with a
            // = 1 it is shaped * pad.
            const auto shaped = 0.07f * DspMath::softClipRational (1.7f * y) + (1.0f - 0.07f) * y;
            return (a * shaped + (1.0f - a) * x) * pad;
        };

        const auto outputBlendOf = [] (float y, float o, float a)
        {
            // Moves o three tenths of the way to its clipped value. With a = 0 the result is y
            // unchanged; with a = 1 it is shaped.
            const auto shaped = o + (DspMath::softClipRational (1.4f * o) - o) * 0.3f;
            return a * shaped + (1.0f - a) * y;
        };

        const Case cases[] {
            { "SMASH", true,
              [&] (const std::vector<float>& x, std::vector<float>& y, int begin, int end)
              {
                  // The kernel works in place, so the input is copied first and stays intact for
                  // the expected values and the next run.
                  y = x;
                  ShaperKernels::smash (y.data(), gain.data(), amount.data(), makeup.data(), begin, end);
              },
              [&] (float x, int i)
              {
                  const auto at = [i] (const std::vector<float>& row) { return ChannelPair::of (row[(size_t) i]); };
                  return SmashStage::process (ChannelPair::of (x), at (gain), at (amount), at (makeup)).channel0();
              } },
            { "PUSH", true,
              [&] (const std::vector<float>& x, std::vector<float>& y, int begin, int end)
              {
                  y = x;
                  ShaperKernels::push (y.data(), tilted.data(), amount.data(), push, begin, end);
              },
              [&] (float x, int i)
              {
                  return PushSaturator::shape (ChannelPair::of (x), ChannelPair::of (tilted[(size_t) i]),
                                               ChannelPair::of (amount[(size_t) i]), push).channel0();
              } },
            { "Vintage drive", true,
              [&] (const std::vector<float>& x, std::vector<float>& y, int begin, int end)
              {
                  y = x;
                  ShaperKernels::vintageDrive (y.data(), amount.data(), begin, end);
              },
              [&] (float x, int i)
              {
                  // The kernel includes the minus3Db factor that firstStage leaves to its caller,
                  // so the formula multiplies by it here.
                  return (VintageColour::firstStage (ChannelPair::of (x), ChannelPair::of (amount[(size_t) i])) * DspMath::minus3Db).channel0();
              } },
            { "Vintage harmonics", false,
              [] (const std::vector<float>& x, std::vector<float>& y, int begin, int end)
              {
                  // Sets the full length before the call, because the kernel writes through a bare
                  // pointer and cannot grow the vector.
                  y.assign ((size_t) numSamples, untouched);
                  ShaperKernels::vintageHarmonics (x.data(), y.data(), begin, end);
              },
              [] (float x, int) { return VintageColour::harmonicsOf (ChannelPair::of (x)).channel0(); } },
            { "input transformer's blend", true,
              [&] (const std::vector<float>& x, std::vector<float>& y, int begin, int end)
              {
                  y = x;
                  // y is both the dry input and the destination, so the kernel has to cope with
                  // the two being the same buffer.
                  ShaperKernels::inputTransformerBlend (y.data(), filtered.data(), amount.data(), y.data(), begin, end, pad);
              },
              [&] (float x, int i) { return inputBlendOf (x, filtered[(size_t) i], amount[(size_t) i]); } },
            { "output transformer's blend", true,
              [&] (const std::vector<float>& x, std::vector<float>& y, int begin, int end)
              {
                  y = x;
                  ShaperKernels::outputTransformerBlend (y.data(), filtered.data(), amount.data(), y.data(), begin, end);
              },
              [&] (float x, int i) { return outputBlendOf (x, filtered[(size_t) i], amount[(size_t) i]); } },
        };

        // Stretches off the vector boundaries, shorter than one vector, and the whole chunk.
        const std::pair<int, int> stretches[] { { 3, 118 }, { 0, numSamples }, { 9, 12 } };
        // The highest instruction set to try, and the one to return to afterwards.
        const auto previous = SimdTarget::current();

        for (const auto& c : cases)
            for (const auto kind : { SimdTarget::baseline, SimdTarget::sse4, SimdTarget::avx2 })
            {
                // Relies on the kinds being listed in rising order: if the current one is sse4,
                // baseline and sse4 run and the loop stops at avx2.
                if (kind > previous)
                    break;

                SimdTarget::limitTo (kind);

                for (const auto& [begin, end] : stretches)
                {
                    std::vector<float> out;
                    c.kernel (in, out, begin, end);

                    // Runs over the whole chunk rather than the stretch: for 9 to 12, three
                    // samples are checked against the formula and the rest for being left alone.
                    for (int i = 0; i < numSamples; ++i)
                    {
                        const auto inStretch = i >= begin && i < end;
                        const auto expected = inStretch ? c.oneSample (in[(size_t) i], i) : (c.inPlace ? in[(size_t) i] : untouched);
                        // Comparing bytes lets a NaN match itself and tells the two zeros apart,
                        // which == would not.
                        ASSERT_EQ (std::memcmp (&out[(size_t) i], &expected, sizeof (float)), 0)
                            << c.name << ", instruction set " << kind << ", stretch " << begin << ".." << end << ", sample " << i
                            << ": " << out[(size_t) i] << " for " << expected;
                    }
                }
            }

        SimdTarget::limitTo (previous);
    }
}
