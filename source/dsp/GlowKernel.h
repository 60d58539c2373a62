#pragma once

#include "DspMath.h"

#include <array>

/** GLOW's harmonic shapers (two Chebyshev shapers around a biased soft-clip blend) over a stretch of
    one channel, as many samples at a time as a vector holds.

    Compiled for several instruction sets, without fused multiply-adds, so every target gives the same
    results bit for bit; the best one the processor has is chosen at run time. Audio thread only:
    nothing here allocates or locks.
*/
namespace GlowKernel
{
    /** The shapers' values of one sample: the Vintage amount and what the GLOW amount's statics hold. */
    struct Shape
    {
        float vintage = 0.0f, cheb1Base = 0.0f, cheb2 = 0.0f, drive = 0.85f, bias = 0.004f, blend = 0.01f, biasOut = 0.0f, norm = 1.0f;
    };

    /** A value per sample of a chunk, with room after the last for a vector that runs past it. */
    using Row = std::array<float, (size_t) DspMath::maxChunkSamples + 16>;

    /** Each sample's Shape, while the amounts move. */
    struct ShapeRows
    {
        alignas (32) Row vintage, cheb1Base, cheb2, drive, bias, blend, biasOut, norm;

        /** Sample i's entries of every row: shape's values. */
        void put (int i, const Shape& shape) noexcept
        {
            const auto at = (size_t) i;
            vintage[at] = shape.vintage;
            cheb1Base[at] = shape.cheb1Base;
            cheb2[at] = shape.cheb2;
            drive[at] = shape.drive;
            bias[at] = shape.bias;
            blend[at] = shape.blend;
            biasOut[at] = shape.biasOut;
            norm[at] = shape.norm;
        }
    };

    /** out[i] = the shapers of in[i] for samples begin to end, with one shape for all of them. */
    void harmonics (const float* in, float* out, int begin, int end, const Shape& shape) noexcept;

    /** The same with the shape of each sample from rows. */
    void harmonics (const float* in, float* out, int begin, int end, const ShapeRows& rows) noexcept;
}
