#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

/** Inline exponential, logarithm, power and tanh for the detector's per-sample work.

    exp, log and pow compute in double precision with series only as long as a float result needs (a
    relative error under 2e-9 before the final rounding, where a float step is 6e-8), tanh in float
    with a fitted series; each float result lies within two float steps of the correctly rounded value.
    They are inline, without a call, so the compiler can keep several samples' work in flight. NaN
    passes through, infinities give the limits.
*/
namespace PreciseMath
{
    namespace Detail
    {
        // 2^(j/32), j = 0..31, correctly rounded.
        inline constexpr double twoToTheJOver32[32] {
            0x1.0000000000000p+0, 0x1.059b0d3158574p+0, 0x1.0b5586cf9890fp+0, 0x1.11301d0125b51p+0,
            0x1.172b83c7d517bp+0, 0x1.1d4873168b9aap+0, 0x1.2387a6e756238p+0, 0x1.29e9df51fdee1p+0,
            0x1.306fe0a31b715p+0, 0x1.371a7373aa9cbp+0, 0x1.3dea64c123422p+0, 0x1.44e086061892dp+0,
            0x1.4bfdad5362a27p+0, 0x1.5342b569d4f82p+0, 0x1.5ab07dd485429p+0, 0x1.6247eb03a5585p+0,
            0x1.6a09e667f3bcdp+0, 0x1.71f75e8ec5f74p+0, 0x1.7a11473eb0187p+0, 0x1.82589994cce13p+0,
            0x1.8ace5422aa0dbp+0, 0x1.93737b0cdc5e5p+0, 0x1.9c49182a3f090p+0, 0x1.a5503b23e255dp+0,
            0x1.ae89f995ad3adp+0, 0x1.b7f76f2fb5e47p+0, 0x1.c199bdd85529cp+0, 0x1.cb720dcef9069p+0,
            0x1.d5818dcfba487p+0, 0x1.dfc97337b9b5fp+0, 0x1.ea4afa2a490dap+0, 0x1.f50765b6e4540p+0,
        };

        inline constexpr double thirtyTwoOverLn2 = 0x1.71547652b82fep+5;
        inline constexpr double ln2Over32Hi = 0x1.62e42fefa0000p-6, ln2Over32Lo = 0x1.cf79abc9e3b3ap-45;
        inline constexpr double ln2Hi = 0x1.62e42fefa0000p-1, ln2Lo = 0x1.cf79abc9e3b3ap-40;
        inline constexpr double roundingShifter = 0x1.8p52; // adding it rounds to an integer in the low bits

        /** The bits of x as a value of type To of the same size (or the other way round). */
        template <typename To, typename From>
        To bitCast (From x) noexcept
        {
            static_assert (sizeof (To) == sizeof (From));
            To result;
            std::memcpy (&result, &x, sizeof result);
            return result;
        }

        inline std::uint64_t bitsOf (double x) noexcept { return bitCast<std::uint64_t> (x); }
        inline double fromBits (std::uint64_t bits) noexcept { return bitCast<double> (bits); }

        // tanh x = x + x^3 P (x^2) below |x| = 0.625, P fitted to a relative error under 5e-9 of tanh.
        inline constexpr float tanhSeriesLimit = 0.625f;
        inline constexpr float tanhSeries[5] { -0.33333279208374067f, 0.1333138135364054f, -0.05373531875900106f,
                                               0.020626291480352523f, -0.005691985254379005f };

        // e^y = 2^n e^r in float, ln2 split so that n ln2Hi is exact for the n that tanh needs.
        inline constexpr float log2e = 1.44269504f, ln2FloatHi = 0.693145751953125f, ln2FloatLo = 1.42860677e-06f;
        inline constexpr float floatRoundingShifter = 0x1.8p23f;
        inline constexpr float expFloatSeries[8] { 1.0f, 1.0f, 1.0f / 2.0f, 1.0f / 6.0f, 1.0f / 24.0f, 1.0f / 120.0f,
                                                   1.0f / 720.0f, 1.0f / 5040.0f };

        /** e^y for y within 1.25..40 (tanh's other branch), within one float step: |r| <= ln2 / 2 and
            the series to degree 7 leaves a remainder under 6e-9.
        */
        inline float expAboveOne (float y) noexcept
        {
            const auto shifted = y * log2e + floatRoundingShifter;
            const auto n = shifted - floatRoundingShifter;
            const auto r = (y - n * ln2FloatHi) - n * ln2FloatLo;
            auto p = expFloatSeries[7];

            for (int i = 6; i >= 0; --i)
                p = p * r + expFloatSeries[i];

            return bitCast<float> (bitCast<std::uint32_t> (p) + ((bitCast<std::uint32_t> (shifted) - bitCast<std::uint32_t> (floatRoundingShifter)) << 23));
        }
    }

    /** e^x. Arguments are limited to -708..709, so the result stays a normal double. */
    inline double exp (double x) noexcept
    {
        using namespace Detail;

        // e^r to degree 3: for |r| <= ln2 / 64 the remainder is below 6e-10 of the result.
        const auto series = [] (double r)
        {
            return (1.0 + r) + (r * r) * (0.5 + r * (1.0 / 6.0));
        };

        // Below ln2 / 64 the reduction below gives k = 0, r = x and a scale of exactly 1: the series
        // alone is the same result. Most of the detector's one-pole coefficients fall here.
        if (std::abs (x) < 0.0108)
            return series (x);

        // Written as comparisons so that a NaN passes through.
        x = x < -708.0 ? -708.0 : x;
        x = x > 709.0 ? 709.0 : x;

        // x = k ln2 / 32 + r with |r| <= ln2 / 64; e^x = 2^(k / 32) e^r.
        const auto shifted = x * thirtyTwoOverLn2 + roundingShifter;
        const auto k = shifted - roundingShifter;
        const auto r = (x - k * ln2Over32Hi) - k * ln2Over32Lo;

        const auto kBits = bitsOf (shifted) - bitsOf (roundingShifter); // k as a two's complement integer
        const auto scale = fromBits (bitsOf (twoToTheJOver32[kBits & 31u])
                                     + ((std::uint64_t) ((std::int64_t) kBits >> 5) << 52));

        return scale * series (r);
    }

    /** The natural logarithm; 0, negative, infinite and NaN arguments take the C library's results. */
    inline double log (double x) noexcept
    {
        using namespace Detail;

        if (! (x >= 0x1p-1022 && x <= 0x1.fffffffffffffp+1023))
            return std::log (x);

        // Within 1/16 of 1 (the attack's coefficients are) the series of ln (1 + t) needs no division:
        // to t^8 its remainder is below 3e-11 of the result. t is exact there.
        const auto t = x - 1.0;

        if (std::abs (t) < 1.0 / 16.0)
        {
            const auto t2 = t * t, t4 = t2 * t2;
            const auto pair = [t] (double a, double b) { return a - t * b; };
            const auto low = pair (1.0, 1.0 / 2.0) + t2 * pair (1.0 / 3.0, 1.0 / 4.0);
            const auto high = pair (1.0 / 5.0, 1.0 / 6.0) + t2 * pair (1.0 / 7.0, 1.0 / 8.0);
            return t * (low + t4 * high);
        }

        // x = 2^e m with m in [sqrt (0.5), sqrt (2)).
        const auto offset = bitsOf (x) - bitsOf (0x1.6a09e667f3bcdp-1);
        const auto e = (std::int64_t) offset >> 52;
        const auto m = fromBits (bitsOf (x) - ((std::uint64_t) e << 52));

        // ln m = 2 atanh (s) with s = (m - 1) / (m + 1), |s| <= 0.1716: series to s^11 (the remainder
        // is below 1e-10 of the result), in pairs of terms (Estrin's scheme) for a short chain of
        // dependent operations.
        const auto s = (m - 1.0) / (m + 1.0);
        const auto s2 = s * s, s4 = s2 * s2;
        const auto series = ((1.0 / 3.0) + s2 * (1.0 / 5.0)) + s4 * (((1.0 / 7.0) + s2 * (1.0 / 9.0)) + s4 * (1.0 / 11.0));
        const auto ed = (double) e;
        return ed * ln2Hi + (2.0 * s + (ed * ln2Lo + 2.0 * s * s2 * series));
    }

    inline float exp (float x) noexcept { return (float) exp ((double) x); }

    inline float log (float x) noexcept { return (float) log ((double) x); }

    /** base^exponent for base > 0 (other bases take the C library's result). */
    inline float pow (float base, float exponent) noexcept
    {
        if (! (base > 0.0f))
            return std::pow (base, exponent);

        return (float) exp ((double) exponent * log ((double) base));
    }

    /** tanh x in float arithmetic, within two float steps of the correctly rounded value. The same
        steps run in the lanes of PreciseMathLanes::tanh.
    */
    inline float tanh (float x) noexcept
    {
        using namespace Detail;
        const auto ax = std::abs (x);

        if (ax < tanhSeriesLimit)
        {
            const auto t = x * x;
            auto p = tanhSeries[4];

            for (int i = 3; i >= 0; --i)
                p = p * t + tanhSeries[i];

            return x + (x * t) * p;
        }

        if (std::isnan (x))
            return x;

        // Beyond |x| = 20 the float result is +-1; the limit also keeps e^2|x| finite.
        const auto e = expAboveOne (2.0f * std::min (ax, 20.0f));
        return std::copysign (1.0f - 2.0f / (e + 1.0f), x);
    }

    /** 10^(dB / 20) as e^(dB ln10 / 20). */
    inline float decibelsToGain (float db) noexcept
    {
        return (float) exp ((double) db * 0x1.d791c5f888822p-4);
    }

    /** 20 log10 (x) as ln (x) 20 / ln10. */
    inline float gainToDecibels (float x) noexcept
    {
        return (float) (log ((double) x) * 0x1.15f2ced384f29p+3);
    }
}
