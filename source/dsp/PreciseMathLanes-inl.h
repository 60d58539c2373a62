// The engine's float exponential, logarithm, power, tanh and dB conversions on SIMD vectors, compiled once
// for each instruction set the engine dispatches to (this header follows hwy/foreach_target.h: it is
// included again for each target, into that target's namespace).
//
// Each lane's result lies within four float steps of the correctly rounded value over the ranges the
// engine uses (the tests sweep every target); outside them a lane falls back to the C library in
// double precision, so NaN passes through and infinities give the limits.

#if defined(TORVEL_DSP_PRECISE_MATH_LANES_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef TORVEL_DSP_PRECISE_MATH_LANES_INL_H_
#undef TORVEL_DSP_PRECISE_MATH_LANES_INL_H_
#else
#define TORVEL_DSP_PRECISE_MATH_LANES_INL_H_
#endif

#include <hwy/highway.h>
#include <hwy/contrib/math/math-inl.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

HWY_BEFORE_NAMESPACE();
namespace PreciseMathLanes::HWY_NAMESPACE
{
    namespace hn = hwy::HWY_NAMESPACE;

    // tanh x = x + x^3 P (x^2) below |x| = 0.625, P fitted to a relative error under 5e-9 of tanh.
    inline constexpr float tanhSeriesLimit = 0.625f;
    inline constexpr float tanhSeries[5] { -0.33333279208374067f, 0.1333138135364054f, -0.05373531875900106f,
                                           0.020626291480352523f, -0.005691985254379005f };

    // e^x = 2^n e^r, ln2 split so that n ln2Hi is exact for every n of a float result.
    inline constexpr float log2e = 1.44269504f, ln2Hi = 0.693145751953125f, ln2Lo = 1.42860677e-06f;
    inline constexpr float roundingShifter = 0x1.8p23f; // adding it rounds to an integer in the low bits

    // e^r = 1 + r + r^2 P (r) for |r| <= ln2 / 2, P a Chebyshev fit with an error under 6.5e-8 (so
    // under 8e-9 of the result).
    inline constexpr float expSeries[5] { 0.5f, 0.1666657702559799f, 0.041666554662050534f, 0.008363173074513711f,
                                          0.001392617611993558f };

    // Up to this magnitude e^x needs no reduction: its series to degree 5 leaves a remainder under
    // 6e-9 of the result.
    inline constexpr float smallExpLimit = 0.125f;
    inline constexpr float smallExpSeries[4] { 1.0f / 2.0f, 1.0f / 6.0f, 1.0f / 24.0f, 1.0f / 120.0f };

    // Beyond this magnitude e^x is no longer a normal float for every reduction step.
    inline constexpr float reducedExpLimit = 86.0f;

    // ln (1 + t) = t - t^2 / 2 + t^3 Q (t) for t = m - 1, m within sqrt (0.5)..sqrt (2); Q a Chebyshev
    // fit with an error under 3e-8 (so under 6e-9 of the result).
    inline constexpr float logSeries[9] { 0.33333331180030046f, -0.24999996957950882f, 0.200007157488921f,
                                          -0.16667802319501254f, 0.1424905764569748f, -0.12425687331451106f,
                                          0.1168541992348674f, -0.11479733846637635f, 0.06971611471451178f };

    /** a b + c as a product and a sum, rounded after each on every target: a fused multiply-add where
        the target has one would make the results depend on the instruction set.
    */
    template <class V>
    HWY_INLINE V MulThenAdd (V a, V b, V c)
    {
        return hn::Add (hn::Mul (a, b), c);
    }

    /** c - a b, rounded as MulThenAdd. */
    template <class V>
    HWY_INLINE V NegMulThenAdd (V a, V b, V c)
    {
        return hn::Sub (c, hn::Mul (a, b));
    }

    /** c[0] + c[1] x + ... + c[n - 1] x^(n - 1), in pairs of terms (Estrin's scheme): the chain of
        dependent operations grows with the logarithm of the degree rather than the degree.
    */
    template <class D, std::size_t n>
    HWY_INLINE hn::Vec<D> Polynomial (D d, hn::Vec<D> x, const float (&c)[n])
    {
        constexpr std::size_t pairs = (n + 1) / 2;
        hn::Vec<D> terms[pairs];

        for (std::size_t j = 0; j < pairs; ++j)
            terms[j] = 2 * j + 1 < n ? MulThenAdd (hn::Set (d, c[2 * j + 1]), x, hn::Set (d, c[2 * j])) : hn::Set (d, c[2 * j]);

        for (auto count = pairs; count > 1; count = (count + 1) / 2)
        {
            x = hn::Mul (x, x);

            for (std::size_t j = 0; j < count / 2; ++j)
                terms[j] = MulThenAdd (terms[2 * j + 1], x, terms[2 * j]);

            if (count % 2 == 1)
                terms[count / 2] = terms[count - 1];
        }

        return terms[0];
    }

    /** Replaces the lanes of v where mask is false by fallback (lane value) computed one lane at a time. */
    template <class D, typename Fallback>
    HWY_NOINLINE hn::Vec<D> WithFallback (D d, hn::Mask<D> valid, hn::Vec<D> v, hn::Vec<D> argument, Fallback&& fallback)
    {
        alignas (64) float values[hn::MaxLanes (d)], arguments[hn::MaxLanes (d)], valids[hn::MaxLanes (d)];
        hn::Store (v, d, values);
        hn::Store (argument, d, arguments);
        hn::Store (hn::VecFromMask (d, valid), d, valids);

        for (std::size_t i = 0; i < hn::Lanes (d); ++i)
            if (valids[i] == 0.0f)
                values[i] = fallback (i, arguments[i]);

        return hn::Load (d, values);
    }

    /** e^x for |x| <= smallExpLimit. */
    template <class D>
    HWY_INLINE hn::Vec<D> SmallExp (D d, hn::Vec<D> x)
    {
        const auto series = MulThenAdd (hn::Mul (x, x), Polynomial (d, x, smallExpSeries), x);
        return hn::Add (hn::Set (d, 1.0f), series);
    }

    /** e^x for |x| <= reducedExpLimit: 2^n e^r with |r| <= ln2 / 2, the scale added to the exponent bits. */
    template <class D>
    HWY_INLINE hn::Vec<D> ReducedExp (D d, hn::Vec<D> x)
    {
        const hn::RebindToUnsigned<D> du;
        const auto shifter = hn::Set (d, roundingShifter);
        const auto shifted = MulThenAdd (x, hn::Set (d, log2e), shifter);
        const auto n = hn::Sub (shifted, shifter);
        const auto r = NegMulThenAdd (n, hn::Set (d, ln2Lo), NegMulThenAdd (n, hn::Set (d, ln2Hi), x));
        const auto p = hn::Add (hn::Set (d, 1.0f), MulThenAdd (hn::Mul (r, r), Polynomial (d, r, expSeries), r));
        const auto scale = hn::ShiftLeft<23> (hn::Sub (hn::BitCast (du, shifted), hn::BitCast (du, shifter)));
        return hn::BitCast (d, hn::Add (hn::BitCast (du, p), scale));
    }

    /** e^x for any x; each lane is what FloatExp gives for its value alone. */
    template <class D>
    HWY_INLINE hn::Vec<D> FloatExp (D d, hn::Vec<D> x)
    {
        const auto ax = hn::Abs (x);
        const auto small = hn::Le (ax, hn::Set (d, smallExpLimit));
        const auto series = SmallExp (d, x);

        if (hn::AllTrue (d, small))
            return series;

        const auto valid = hn::Le (ax, hn::Set (d, reducedExpLimit));
        const auto reduced = hn::IfThenElse (small, series, ReducedExp (d, hn::IfThenElseZero (valid, x)));

        if (hn::AllTrue (d, valid))
            return reduced;

        return WithFallback (d, valid, reduced, x, [] (std::size_t, float v) { return (float) std::exp ((double) v); });
    }

    /** ln x for a normal, finite, positive x: x = 2^e m with m in [sqrt (0.5), sqrt (2)). */
    template <class D>
    HWY_INLINE hn::Vec<D> ReducedLog (D d, hn::Vec<D> x)
    {
        const hn::RebindToUnsigned<D> du;
        const hn::RebindToSigned<D> di;
        const auto bits = hn::BitCast (du, x);
        const auto offset = hn::Sub (bits, hn::BitCast (du, hn::Set (d, 0.70710677f)));
        const auto e = hn::ShiftRight<23> (hn::BitCast (di, offset));
        const auto m = hn::BitCast (d, hn::Sub (bits, hn::ShiftLeft<23> (hn::BitCast (du, e))));
        const auto t = hn::Sub (m, hn::Set (d, 1.0f));
        const auto ef = hn::ConvertTo (d, e);
        const auto series = hn::Mul (hn::Mul (t, t), MulThenAdd (t, Polynomial (d, t, logSeries), hn::Set (d, -0.5f)));
        return MulThenAdd (ef, hn::Set (d, ln2Hi), hn::Add (t, MulThenAdd (ef, hn::Set (d, ln2Lo), series)));
    }

    template <class D>
    HWY_INLINE hn::Mask<D> IsNormalPositive (D d, hn::Vec<D> x)
    {
        return hn::And (hn::Ge (x, hn::Set (d, 0x1p-126f)), hn::Le (x, hn::Set (d, 0x1.fffffep+127f)));
    }

    /** ln x; 0, negative, infinite, subnormal and NaN lanes take the C library's results. */
    template <class D>
    HWY_INLINE hn::Vec<D> FloatLog (D d, hn::Vec<D> x)
    {
        const auto valid = IsNormalPositive (d, x);
        const auto reduced = ReducedLog (d, x);

        if (hn::AllTrue (d, valid))
            return reduced;

        return WithFallback (d, valid, reduced, x, [] (std::size_t, float v) { return std::log (v); });
    }

    /** base^exponent. While the product y of the exponent and the logarithm stays within +-1, the float
        rounding of y moves the result by under a float step and the power is e^y in float; other lanes
        (and bases that are not normal and positive) take the C library's power in double.
    */
    template <class D>
    HWY_INLINE hn::Vec<D> FloatPow (D d, hn::Vec<D> base, hn::Vec<D> exponent)
    {
        const auto y = hn::Mul (exponent, ReducedLog (d, base));
        const auto ay = hn::Abs (y);

        if (hn::AllTrue (d, hn::Le (ay, hn::Set (d, smallExpLimit))) && hn::AllTrue (d, IsNormalPositive (d, base)))
            return SmallExp (d, y);

        const auto valid = hn::And (hn::Le (ay, hn::Set (d, 1.0f)), IsNormalPositive (d, base));
        const auto reduced = ReducedExp (d, hn::IfThenElseZero (valid, y));

        if (hn::AllTrue (d, valid))
            return reduced;

        alignas (64) float exponents[hn::MaxLanes (d)];
        hn::Store (exponent, d, exponents);
        return WithFallback (d, valid, reduced, base, [&exponents] (std::size_t i, float b)
        {
            return (float) std::pow ((double) b, (double) exponents[i]);
        });
    }

    /** FloatExp and FloatPow for one value. */
    HWY_INLINE float FloatExp (float x)
    {
        const hn::FixedTag<float, 1> d;
        return hn::GetLane (FloatExp (d, hn::Set (d, x)));
    }

    HWY_INLINE float FloatPow (float base, float exponent)
    {
        const hn::FixedTag<float, 1> d;
        return hn::GetLane (FloatPow (d, hn::Set (d, base), hn::Set (d, exponent)));
    }

    /** FloatExp of three values, in the lanes of one vector where the target has four: their chains
        of dependent operations then overlap and cost one evaluation.
    */
    HWY_INLINE std::array<float, 3> FloatExp (float x0, float x1, float x2)
    {
#if HWY_TARGET == HWY_SCALAR
        return { FloatExp (x0), FloatExp (x1), FloatExp (x2) };
#else
        const hn::FixedTag<float, 4> d;
        const auto e = FloatExp (d, hn::InsertLane (hn::InsertLane (hn::Set (d, x0), 1, x1), 2, x2));
        return { hn::GetLane (e), hn::ExtractLane (e, 1), hn::ExtractLane (e, 2) };
#endif
    }

    /** 20 log10 (x) for positive x, in double lanes (as many as a double vector holds, so d has that
        many float lanes): the float product of the logarithm and 20 / ln10 would move the result by
        more than a float step.
    */
    template <class D>
    HWY_INLINE hn::Vec<D> GainToDecibels (D d, hn::Vec<D> x)
    {
        const hn::Rebind<double, D> dd;
        return hn::DemoteTo (d, hn::Mul (hn::Log (dd, hn::PromoteTo (dd, x)), hn::Set (dd, 8.6858896380650365)));
    }

    /** 10^(dB / 20) as e^(dB ln10 / 20), in double lanes as GainToDecibels. */
    template <class D>
    HWY_INLINE hn::Vec<D> DecibelsToGain (D d, hn::Vec<D> db)
    {
        const hn::Rebind<double, D> dd;
        return hn::DemoteTo (d, hn::Exp (dd, hn::Mul (hn::PromoteTo (dd, db), hn::Set (dd, 0.11512925464970229))));
    }

    /** tanh x: its series near 0, else 1 - 2 / (e^2|x| + 1) with the sign of x. */
    template <class D>
    HWY_INLINE hn::Vec<D> FloatTanh (D d, hn::Vec<D> x)
    {
        const auto ax = hn::Abs (x);
        const auto t = hn::Mul (x, x);
        const auto series = MulThenAdd (hn::Mul (x, t), Polynomial (d, t, tanhSeries), x);
        const auto small = hn::Lt (ax, hn::Set (d, tanhSeriesLimit));

        if (hn::AllTrue (d, small))
            return series;

        // Beyond |x| = 20 the float result is +-1; the limit also keeps e^2|x| finite.
        const auto e = ReducedExp (d, hn::Mul (hn::Set (d, 2.0f), hn::Min (ax, hn::Set (d, 20.0f))));
        const auto tail = hn::CopySign (hn::Sub (hn::Set (d, 1.0f), hn::Div (hn::Set (d, 2.0f), hn::Add (e, hn::Set (d, 1.0f)))), x);

        return hn::IfThenElse (small, series, hn::IfThenElse (hn::IsNaN (x), x, tail));
    }
}
HWY_AFTER_NAMESPACE();

#endif
