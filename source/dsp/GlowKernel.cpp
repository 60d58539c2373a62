// Compiled once for each instruction set the engine dispatches to (see hwy/foreach_target.h), with
// -ffp-contract=off: the results must not depend on the target.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "dsp/GlowKernel.cpp"
#include <hwy/foreach_target.h> // must come before highway.h

#include <hwy/highway.h>

#include "dsp/ChannelPair.h"
#include "dsp/GlowKernel.h"

#include <algorithm>
#include <type_traits>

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

    /** Two values that every operation below takes as one, lane for lane: their dependency chains
        then reach the processor interleaved, so each fills the other's waits (the divisions' above all).
    */
    template <typename T>
    struct Twin
    {
        T first, second;
    };

    template <typename W> struct IsTwin : std::false_type {};
    template <typename T> struct IsTwin<Twin<T>> : std::true_type {};

    template <typename Operation, typename... T>
    HWY_INLINE auto EachOf (Operation operation, Twin<T>... x) -> Twin<decltype (operation (x.first...))>
    {
        return { operation (x.first...), operation (x.second...) };
    }

    template <typename T> HWY_INLINE Twin<T> Add (Twin<T> a, Twin<T> b) { return EachOf ([] (T x, T y) { return Add (x, y); }, a, b); }
    template <typename T> HWY_INLINE Twin<T> Sub (Twin<T> a, Twin<T> b) { return EachOf ([] (T x, T y) { return Sub (x, y); }, a, b); }
    template <typename T> HWY_INLINE Twin<T> Mul (Twin<T> a, Twin<T> b) { return EachOf ([] (T x, T y) { return Mul (x, y); }, a, b); }
    template <typename T> HWY_INLINE Twin<T> Div (Twin<T> a, Twin<T> b) { return EachOf ([] (T x, T y) { return Div (x, y); }, a, b); }
    template <typename T> HWY_INLINE Twin<T> Smaller (Twin<T> a, Twin<T> b) { return EachOf ([] (T x, T y) { return Smaller (x, y); }, a, b); }
    template <typename T> HWY_INLINE Twin<T> Larger (Twin<T> a, Twin<T> b) { return EachOf ([] (T x, T y) { return Larger (x, y); }, a, b); }
    template <typename T> HWY_INLINE auto AtLeast (Twin<T> a, Twin<T> b) { return EachOf ([] (T x, T y) { return AtLeast (x, y); }, a, b); }
    template <typename T> HWY_INLINE auto Above (Twin<T> a, Twin<T> b) { return EachOf ([] (T x, T y) { return Above (x, y); }, a, b); }
    template <typename T> HWY_INLINE Twin<T> Both (Twin<T> a, Twin<T> b) { return EachOf ([] (T x, T y) { return Both (x, y); }, a, b); }

    template <typename K, typename T>
    HWY_INLINE Twin<T> Select (Twin<K> m, Twin<T> a, Twin<T> b)
    {
        return EachOf ([] (K c, T x, T y) { return Select (c, x, y); }, m, a, b);
    }

    /** Four vectors as one: with fewer the divisions' waits show, with more the registers spill (measured). */
    using Four = Twin<Twin<V>>;

    template <typename W> constexpr int lanesOf = lanesPerVector;
    template <typename T> constexpr int lanesOf<Twin<T>> = 2 * lanesOf<T>;

    /** c in every lane of a W: a vector or twins of them. */
    template <typename W>
    HWY_INLINE W Splat (float c)
    {
        if constexpr (IsTwin<W>::value)
            return { Splat<decltype (W::first)> (c), Splat<decltype (W::first)> (c) };
        else
            return Constant (c);
    }

    /** The W of the samples from p on. */
    template <typename W>
    HWY_INLINE W LoadFrom (const float* p)
    {
        if constexpr (IsTwin<W>::value)
            return { LoadFrom<decltype (W::first)> (p), LoadFrom<decltype (W::first)> (p + lanesOf<W> / 2) };
        else
            return Load (p);
    }

    template <typename W>
    HWY_INLINE void StoreTo (W v, float* p)
    {
        if constexpr (IsTwin<W>::value)
        {
            StoreTo (v.first, p);
            StoreTo (v.second, p + lanesOf<W> / 2);
        }
        else
        {
            Store (v, p);
        }
    }

    template <typename W>
    HWY_INLINE W Clamp (W x, float lo, float hi) { return Larger (Smaller (x, Splat<W> (hi)), Splat<W> (lo)); }

    /** DspMath::softClipRational, operation for operation. */
    template <typename W>
    HWY_INLINE W SoftClip (W x)
    {
        x = Clamp (x, -2.7f, 2.7f);
        const auto x2 = Mul (x, x);
        return Div (Mul (x, Add (Splat<W> (27.0f), x2)), Add (Add (Splat<W> (27.0f), Mul (Splat<W> (9.0f), x2)), Splat<W> (1.0e-6f)));
    }

    /** A fixed mix of Chebyshev polynomials T1..T6 (no T4) of v clamped to -1..1, softly limited. */
    template <typename W>
    HWY_INLINE W Chebyshev (W v)
    {
        const auto x = Clamp (v, -1.0f, 1.0f);
        const auto twoX = Mul (Splat<W> (2.0f), x);
        const auto t1 = x;
        const auto t2 = Sub (Mul (twoX, t1), Splat<W> (1.0f));
        const auto t3 = Sub (Mul (twoX, t2), t1);
        const auto t4 = Sub (Mul (twoX, t3), t2);
        const auto t5 = Sub (Mul (twoX, t4), t3);
        const auto t6 = Sub (Mul (twoX, t5), t4);
        auto sum = Add (Mul (Splat<W> (0.12589253f), t1), Mul (Splat<W> (0.00102329f), t2));
        sum = Add (sum, Mul (Splat<W> (0.01071519f), t3));
        sum = Add (sum, Mul (Splat<W> (0.00028184f), t5));
        sum = Add (sum, Mul (Splat<W> (1.778e-5f), t6));
        const auto edge = Mul (Sub (SoftClip (twoX), x), Splat<W> (0.1f));
        return SoftClip (Mul (Splat<W> (0.8f), Add (edge, sum)));
    }

    /** One Chebyshev shaper of amount cheb on y: y plus its share, where the amount applies. */
    template <typename W>
    HWY_INLINE W ChebyshevShaper (W y, W cheb)
    {
        const auto a = Smaller (cheb, Splat<W> (maxChebAmount));
        const auto applies = Both (AtLeast (cheb, Splat<W> (0.0f)), Above (a, Splat<W> (1.0e-6f)));
        return Select (applies, Add (y, Mul (Mul (Chebyshev (y), Splat<W> (chebScale)), a)), y);
    }

    /** The vectors of a shape's values. */
    template <typename W>
    struct ShapeLanes
    {
        W vintage, cheb1Base, cheb2, drive, bias, blend, biasOut, norm;
    };

    /** y0 to y3: the first shaper, the biased blend, the second shaper. */
    template <typename W>
    HWY_INLINE W Harmonics (W y0, const ShapeLanes<W>& s)
    {
        const auto cheb1 = Mul (Add (Splat<W> (1.0f), Mul (Splat<W> (0.2f), s.vintage)), s.cheb1Base);
        const auto y1 = ChebyshevShaper (y0, cheb1);

        const auto clipped = Mul (Sub (SoftClip (Mul (Add (y1, s.bias), s.drive)), s.biasOut), s.norm);
        const auto y2 = Select (Above (s.blend, Splat<W> (1.0e-7f)), Add (y1, Mul (Sub (clipped, y1), s.blend)), y1);

        return ChebyshevShaper (y2, s.cheb2);
    }

    template <typename W>
    struct Width
    {
        using Type = W;
    };

    /** Samples begin to end, four vectors at a time while they last, then one; the last few through a
        vector of their own, so that nothing outside in and out is touched. lanesAt (Width<W>(), i)
        gives the shape's values for the W from sample i on.
    */
    template <typename LanesAt>
    HWY_INLINE void HarmonicsOver (const float* in, float* out, int begin, int end, LanesAt&& lanesAt)
    {
        int i = begin;

        for (; i + lanesOf<Four> <= end; i += lanesOf<Four>)
            StoreTo (Harmonics (LoadFrom<Four> (in + i), lanesAt (Width<Four>(), i)), out + i);

        for (; i + lanesPerVector <= end; i += lanesPerVector)
            Store (Harmonics (Load (in + i), lanesAt (Width<V>(), i)), out + i);

        if (i < end)
        {
            float lastFew[lanesPerVector] {};
            std::copy (in + i, in + end, lastFew);
            Store (Harmonics (Load (lastFew), lanesAt (Width<V>(), i)), lastFew);
            std::copy (lastFew, lastFew + (end - i), out + i);
        }
    }

    void HeldHarmonics (const float* in, float* out, int begin, int end, const Shape& shape)
    {
        HarmonicsOver (in, out, begin, end, [&shape] (auto width, int)
        {
            using W = typename decltype (width)::Type;
            return ShapeLanes<W> { Splat<W> (shape.vintage), Splat<W> (shape.cheb1Base), Splat<W> (shape.cheb2), Splat<W> (shape.drive),
                                   Splat<W> (shape.bias), Splat<W> (shape.blend), Splat<W> (shape.biasOut), Splat<W> (shape.norm) };
        });
    }

    void MovingHarmonics (const float* in, float* out, int begin, int end, const ShapeRows& rows)
    {
        // The rows have room for a vector that runs past end.
        HarmonicsOver (in, out, begin, end, [&rows] (auto width, int i)
        {
            using W = typename decltype (width)::Type;
            const auto at = [i] (const Row& row) { return LoadFrom<W> (row.data() + i); };
            return ShapeLanes<W> { at (rows.vintage), at (rows.cheb1Base), at (rows.cheb2), at (rows.drive),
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
