/*
 * Runs the harmonics kernel over a fixed input and compares its outputs bit for bit: one held
 * shape against per-sample rows, and one instruction set against another. Output buffers start
 * filled with a marker value, which shows whether samples outside the requested stretch were
 * written. The tests that switch instruction sets do so through SimdTarget, whose setting outlasts
 * a call, so they note the level at the start and put it back at the end.
 */
#include "dsp/GlowKernel.h"
#include "dsp/GlowSaturator.h"
#include "dsp/SimdTarget.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

namespace
{
    constexpr int numSamples = DspMath::maxChunkSamples;
    constexpr int begin = 3, end = 118; // neither on a vector boundary
    // Lies far outside the input's range of -3 to 40 and is exact in float, so it can be compared
    // with plain equality.
    constexpr float untouched = 12345.0f;

    // Vintage goes straight into the shape and takes no part in the statics. The initialiser is
    // positional, so its order has to match the fields of GlowKernel::Shape.
    GlowKernel::Shape shapeFor (float glow, float vintage)
    {
        const auto s = GlowSaturator::statics (glow, 1.0f);
        return { vintage, s.cheb1Base, s.cheb2, s.drive, s.bias, s.blend, s.biasOut, s.norm };
    }

    std::vector<float> input()
    {
        std::vector<float> in ((size_t) numSamples);

        // An even ramp from -3 at the first sample to +3 at the last, covering both signs and
        // levels beyond full scale.
        for (int i = 0; i < numSamples; ++i)
            in[(size_t) i] = -3.0f + 6.0f * (float) i / (float) (numSamples - 1);

        // These special values sit at 10 to 14, inside the stretch from 3 to 118, so they do get
        // shaped. The square of 1e-30 is too small for a float and becomes 0.
        in[10] = 0.0f;
        in[11] = 1.0f;
        in[12] = -1.0f;
        in[13] = 40.0f;
        in[14] = 1.0e-30f;
        return in;
    }

    /** The held shape's output and the same shape given per sample, which must agree. */
    std::vector<float> shaped (const std::vector<float>& in, const GlowKernel::Shape& shape)
    {
        std::vector<float> held ((size_t) numSamples, untouched), moving ((size_t) numSamples, untouched);
        GlowKernel::harmonics (in.data(), held.data(), begin, end, shape);

        GlowKernel::ShapeRows rows;
        const auto fill = [] (GlowKernel::Row& row, float value) { row.fill (value); };
        fill (rows.vintage, shape.vintage);
        fill (rows.cheb1Base, shape.cheb1Base);
        fill (rows.cheb2, shape.cheb2);
        fill (rows.drive, shape.drive);
        fill (rows.bias, shape.bias);
        fill (rows.blend, shape.blend);
        fill (rows.biasOut, shape.biasOut);
        fill (rows.norm, shape.norm);
        GlowKernel::harmonics (in.data(), moving.data(), begin, end, rows);

        // Compares the whole buffers, so a stray write by just one of the two forms shows up too.
        // Comparing bytes also tells 0 from -0, which == would not.
        EXPECT_EQ (std::memcmp (held.data(), moving.data(), held.size() * sizeof (float)), 0);
        return held;
    }

    TEST (GlowKernel, EveryInstructionSetShapesAlikeAndWritesOnlyItsStretch)
    {
        const auto in = input();
        const auto previous = SimdTarget::current();
        const GlowKernel::Shape shapes[] { shapeFor (0.05f, 0.0f), shapeFor (0.6f, 0.0f), shapeFor (1.0f, 1.0f), shapeFor (0.3f, 0.4f) };

        for (const auto& shape : shapes)
        {
            std::vector<float> first;

            for (const auto kind : { SimdTarget::baseline, SimdTarget::sse4, SimdTarget::avx2 })
            {
                // The kinds are listed in ascending order, so once one exceeds the level in force
                // at the start, the remaining ones do too.
                if (kind > previous)
                    break;

                SimdTarget::limitTo (kind);
                const auto out = shaped (in, shape);

                for (int i = 0; i < numSamples; ++i)
                    if (i < begin || i >= end)
                        ASSERT_EQ (out[(size_t) i], untouched) << "sample " << i;

                // The first level run becomes the reference for the others. Exact equality means
                // the code paths must round alike: a fused multiply-add in just one of them could
                // change the last bit.
                if (first.empty())
                    first = out;
                else
                    EXPECT_EQ (std::memcmp (first.data(), out.data(), out.size() * sizeof (float)), 0) << "instruction set " << kind;
            }
        }

        SimdTarget::limitTo (previous);
    }

    TEST (GlowKernel, MovingShapesGiveEachSampleWhatItsOwnShapeGives)
    {
        // Stretches that start and end off the vector boundaries and cover the kernel's widths of several
        // vectors, one vector and the last few, on every instruction set.
        const auto in = input();
        const GlowKernel::Shape shapes[] { shapeFor (0.2f, 0.0f), shapeFor (0.9f, 1.0f), shapeFor (0.5f, 0.3f) };
        const std::pair<int, int> stretches[] { { 3, 118 }, { 0, numSamples }, { 5, 30 }, { 7, 9 } };

        GlowKernel::ShapeRows rows;

        // Sample i gets shape i % 3, so sample 5 uses the third shape. As 3 divides neither 4 nor
        // 8, neighbouring vectors start on different shapes, and a kernel that took one value for
        // a whole vector would fail.
        for (int i = 0; i < (int) rows.vintage.size(); ++i)
            rows.put (i, shapes[i % 3]);

        const auto previous = SimdTarget::current();

        for (const auto kind : { SimdTarget::baseline, SimdTarget::sse4, SimdTarget::avx2 })
        {
            if (kind > previous)
                break;

            SimdTarget::limitTo (kind);

            for (const auto& [from, to] : stretches)
            {
                std::vector<float> moving ((size_t) numSamples, untouched);
                GlowKernel::harmonics (in.data(), moving.data(), from, to, rows);

                // Each shape is run held over the full stretch but compared only at the samples
                // that used it in the moving run. Outside the stretch both buffers should still
                // hold the marker.
                for (int s = 0; s < 3; ++s)
                {
                    std::vector<float> held ((size_t) numSamples, untouched);
                    GlowKernel::harmonics (in.data(), held.data(), from, to, shapes[s]);

                    for (int i = 0; i < numSamples; ++i)
                        if (i % 3 == s)
                            ASSERT_EQ (std::memcmp (&moving[(size_t) i], &held[(size_t) i], sizeof (float)), 0)
                                << "instruction set " << kind << ", stretch " << from << ".." << to << ", sample " << i;
                }
            }
        }

        SimdTarget::limitTo (previous);
    }

    TEST (GlowKernel, ShapersWithoutAmountsPassTheSampleUnchanged)
    {
        const auto in = input();
        // Fields not set here keep the defaults of Shape, so the result must not depend on them
        // once the three amounts are off.
        GlowKernel::Shape off;
        off.cheb1Base = 0.0f;
        // Not quite zero on purpose: it shows that the kernel compares the amount with a threshold
        // and does not merely test for 0.
        off.cheb2 = 1.0e-7f; // below the shapers' 1e-6
        off.blend = 0.0f;

        const auto out = shaped (in, off);

        for (int i = begin; i < end; ++i)
            EXPECT_EQ (out[(size_t) i], in[(size_t) i]) << "sample " << i;
    }
}
