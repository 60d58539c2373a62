// Compiled once for each instruction set the engine dispatches to (see hwy/foreach_target.h), with
// -ffp-contract=off: the results must not depend on the target.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "dsp/GlowKernel.cpp"
#include <hwy/foreach_target.h> // must come before highway.h

#include <hwy/highway.h>

#include "dsp/ChannelPair.h"
#include "dsp/GlowKernel.h"

#include <algorithm>

HWY_BEFORE_NAMESPACE();
namespace GlowKernel::HWY_NAMESPACE
{
    namespace hn = hwy::HWY_NAMESPACE;

    constexpr float chebScale = 1.25f * 3.35f;
    constexpr float maxChebAmount = 4.5f;

    // Smaller and Larger are the scalar forms' std::min (a, b) and std::max (a, b), b < a ? b : a and
    // a < b ? b : a, lane by lane (so a NaN in b yields a).
#if HWY_TARGET == HWY_SCALAR
    // Highway's baseline target has one lane; the x86-64 baseline has SSE2, whose four lanes the
    // ChannelPair operations use.
    using V = ChannelPair;
    using M = ChannelPair;
    constexpr int lanesPerVector = 4;

    HWY_INLINE V Load (const float* p) { return { _mm_loadu_ps (p) }; }
    HWY_INLINE void Store (V v, float* p) { _mm_storeu_ps (p, v.v); }
    HWY_INLINE V Constant (float c) { return ChannelPair::of (c); }
    HWY_INLINE V Add (V a, V b) { return a + b; }
    HWY_INLINE V Sub (V a, V b) { return a - b; }
    HWY_INLINE V Mul (V a, V b) { return a * b; }
    HWY_INLINE V Div (V a, V b) { return a / b; }
    HWY_INLINE V Smaller (V a, V b) { return min (a, b); }
    HWY_INLINE V Larger (V a, V b) { return max (a, b); }
    HWY_INLINE M AtLeast (V a, V b) { return greaterOrEqual (a, b); }
    HWY_INLINE M Above (V a, V b) { return greater (a, b); }
    HWY_INLINE M Both (M a, M b) { return a & b; }
    HWY_INLINE V Select (M m, V a, V b) { return select (m, a, b); }
#else
    using D = hn::ScalableTag<float>;
    using V = hn::Vec<D>;
    using M = hn::Mask<D>;
    constexpr int lanesPerVector = HWY_LANES (float);

    HWY_INLINE V Load (const float* p) { return hn::LoadU (D(), p); }
    HWY_INLINE void Store (V v, float* p) { hn::StoreU (v, D(), p); }
    HWY_INLINE V Constant (float c) { return hn::Set (D(), c); }
    HWY_INLINE V Add (V a, V b) { return hn::Add (a, b); }
    HWY_INLINE V Sub (V a, V b) { return hn::Sub (a, b); }
    HWY_INLINE V Mul (V a, V b) { return hn::Mul (a, b); }
    HWY_INLINE V Div (V a, V b) { return hn::Div (a, b); }
    // The x86 instructions take their second operand where either is NaN.
    HWY_INLINE V Smaller (V a, V b) { return hn::Min (b, a); }
    HWY_INLINE V Larger (V a, V b) { return hn::Max (b, a); }
    HWY_INLINE M AtLeast (V a, V b) { return hn::Ge (a, b); }
    HWY_INLINE M Above (V a, V b) { return hn::Gt (a, b); }
    HWY_INLINE M Both (M a, M b) { return hn::And (a, b); }
    HWY_INLINE V Select (M m, V a, V b) { return hn::IfThenElse (m, a, b); }
#endif

    HWY_INLINE V Clamp (V x, float lo, float hi) { return Larger (Smaller (x, Constant (hi)), Constant (lo)); }

    /** DspMath::softClipRational, operation for operation. */
    HWY_INLINE V SoftClip (V x)
    {
        x = Clamp (x, -2.7f, 2.7f);
        const auto x2 = Mul (x, x);
        return Div (Mul (x, Add (Constant (27.0f), x2)), Add (Add (Constant (27.0f), Mul (Constant (9.0f), x2)), Constant (1.0e-6f)));
    }

    /** A fixed mix of Chebyshev polynomials T1..T6 (no T4) of v clamped to -1..1, softly limited. */
    HWY_INLINE V Chebyshev (V v)
    {
        const auto x = Clamp (v, -1.0f, 1.0f);
        const auto twoX = Mul (Constant (2.0f), x);
        const auto t1 = x;
        const auto t2 = Sub (Mul (twoX, t1), Constant (1.0f));
        const auto t3 = Sub (Mul (twoX, t2), t1);
        const auto t4 = Sub (Mul (twoX, t3), t2);
        const auto t5 = Sub (Mul (twoX, t4), t3);
        const auto t6 = Sub (Mul (twoX, t5), t4);
        auto sum = Add (Mul (Constant (0.12589253f), t1), Mul (Constant (0.00102329f), t2));
        sum = Add (sum, Mul (Constant (0.01071519f), t3));
        sum = Add (sum, Mul (Constant (0.00028184f), t5));
        sum = Add (sum, Mul (Constant (1.778e-5f), t6));
        const auto edge = Mul (Sub (SoftClip (twoX), x), Constant (0.1f));
        return SoftClip (Mul (Constant (0.8f), Add (edge, sum)));
    }

    /** One Chebyshev shaper of amount cheb on y: y plus its share, where the amount applies. */
    HWY_INLINE V ChebyshevShaper (V y, V cheb)
    {
        const auto a = Smaller (cheb, Constant (maxChebAmount));
        const auto applies = Both (AtLeast (cheb, Constant (0.0f)), Above (a, Constant (1.0e-6f)));
        return Select (applies, Add (y, Mul (Mul (Chebyshev (y), Constant (chebScale)), a)), y);
    }

    /** The vectors of a shape's values. */
    struct ShapeLanes
    {
        V vintage, cheb1Base, cheb2, drive, bias, blend, biasOut, norm;
    };

    /** y0 to y3: the first shaper, the biased blend, the second shaper. */
    HWY_INLINE V Harmonics (V y0, const ShapeLanes& s)
    {
        const auto cheb1 = Mul (Add (Constant (1.0f), Mul (Constant (0.2f), s.vintage)), s.cheb1Base);
        const auto y1 = ChebyshevShaper (y0, cheb1);

        const auto clipped = Mul (Sub (SoftClip (Mul (Add (y1, s.bias), s.drive)), s.biasOut), s.norm);
        const auto y2 = Select (Above (s.blend, Constant (1.0e-7f)), Add (y1, Mul (Sub (clipped, y1), s.blend)), y1);

        return ChebyshevShaper (y2, s.cheb2);
    }

    /** Samples begin to end, whole vectors first; the last few through a vector of their own, so that
        nothing outside in and out is touched.
    */
    template <typename LanesAt>
    HWY_INLINE void HarmonicsOver (const float* in, float* out, int begin, int end, LanesAt&& lanesAt)
    {
        int i = begin;

        for (; i + lanesPerVector <= end; i += lanesPerVector)
            Store (Harmonics (Load (in + i), lanesAt (i)), out + i);

        if (i < end)
        {
            float lastFew[lanesPerVector] {};
            std::copy (in + i, in + end, lastFew);
            Store (Harmonics (Load (lastFew), lanesAt (i)), lastFew);
            std::copy (lastFew, lastFew + (end - i), out + i);
        }
    }

    void HeldHarmonics (const float* in, float* out, int begin, int end, const Shape& shape)
    {
        const ShapeLanes lanes { Constant (shape.vintage), Constant (shape.cheb1Base), Constant (shape.cheb2), Constant (shape.drive),
                                 Constant (shape.bias), Constant (shape.blend), Constant (shape.biasOut), Constant (shape.norm) };
        HarmonicsOver (in, out, begin, end, [&lanes] (int) { return lanes; });
    }

    void MovingHarmonics (const float* in, float* out, int begin, int end, const ShapeRows& rows)
    {
        // The rows have room for a vector that runs past end.
        HarmonicsOver (in, out, begin, end, [&rows] (int i)
        {
            const auto at = [i] (const Row& row) { return Load (row.data() + i); };
            return ShapeLanes { at (rows.vintage), at (rows.cheb1Base), at (rows.cheb2), at (rows.drive),
                                at (rows.bias), at (rows.blend), at (rows.biasOut), at (rows.norm) };
        });
    }
}
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include "dsp/SimdTarget.h"

namespace GlowKernel
{
    void harmonics (const float* in, float* out, int begin, int end, const Shape& shape) noexcept
    {
        SimdTarget::forCurrent (&N_SCALAR::HeldHarmonics, &N_SSE4::HeldHarmonics, &N_AVX2::HeldHarmonics) (in, out, begin, end, shape);
    }

    void harmonics (const float* in, float* out, int begin, int end, const ShapeRows& rows) noexcept
    {
        SimdTarget::forCurrent (&N_SCALAR::MovingHarmonics, &N_SSE4::MovingHarmonics, &N_AVX2::MovingHarmonics) (in, out, begin, end, rows);
    }
}
#endif
