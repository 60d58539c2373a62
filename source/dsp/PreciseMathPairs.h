#pragma once

#include "PreciseMath.h"

#include <emmintrin.h>

/** PreciseMath's exp and expm1 for two doubles at once, in the two lanes of an SSE2 register.

    Every lane performs the scalar functions' operations in the same order, so each lane's result is
    bit for bit the scalar result; only the branches become per-lane selections. For stretches of
    independent samples (the level detector's saturation), where two samples' dependency chains then
    run side by side.
*/
namespace PreciseMathPairs
{
    namespace Detail
    {
        inline __m128d splat (double v) noexcept { return _mm_set1_pd (v); }

        /** Lanes of a where mask is set, else of b. */
        inline __m128d select (__m128d mask, __m128d a, __m128d b) noexcept
        {
            return _mm_or_pd (_mm_and_pd (mask, a), _mm_andnot_pd (mask, b));
        }

        inline __m128d absolute (__m128d x) noexcept
        {
            return _mm_andnot_pd (splat (-0.0), x);
        }

        /** The scalar exp's series, operation for operation. */
        inline __m128d expSeries (__m128d r) noexcept
        {
            const auto low = _mm_add_pd (splat (1.0), r);
            const auto high = _mm_add_pd (splat (0.5), _mm_mul_pd (r, splat (1.0 / 6.0)));
            return _mm_add_pd (low, _mm_mul_pd (_mm_mul_pd (r, r), high));
        }
    }

    /** PreciseMath::exp in each lane. */
    inline __m128d exp (__m128d x) noexcept
    {
        using namespace Detail;
        using namespace PreciseMath::Detail;

        // The scalar function's shortcut below ln2 / 64 gives the same value as the reduction,
        // so the lanes need only the reduction.
        const auto small = _mm_cmplt_pd (absolute (x), splat (0.0108));

        // The limits as the scalar comparisons: a NaN passes through.
        auto y = select (_mm_cmplt_pd (x, splat (-708.0)), splat (-708.0), x);
        y = select (_mm_cmpgt_pd (y, splat (709.0)), splat (709.0), y);

        const auto shifted = _mm_add_pd (_mm_mul_pd (y, splat (thirtyTwoOverLn2)), splat (roundingShifter));
        const auto k = _mm_sub_pd (shifted, splat (roundingShifter));
        const auto r = _mm_sub_pd (_mm_sub_pd (y, _mm_mul_pd (k, splat (ln2Over32Hi))), _mm_mul_pd (k, splat (ln2Over32Lo)));

        const auto kBits = _mm_sub_epi64 (_mm_castpd_si128 (shifted), _mm_castpd_si128 (splat (roundingShifter)));
        const auto index = _mm_and_si128 (kBits, _mm_set1_epi64x (31));
        const auto table = _mm_set_pd (twoToTheJOver32[(std::size_t) _mm_cvtsi128_si64 (_mm_unpackhi_epi64 (index, index))],
                                       twoToTheJOver32[(std::size_t) _mm_cvtsi128_si64 (index)]);
        // (k >> 5) << 52 as the bits of k without its low five, moved up by 47.
        const auto exponent = _mm_slli_epi64 (_mm_andnot_si128 (_mm_set1_epi64x (31), kBits), 47);
        const auto scale = _mm_castsi128_pd (_mm_add_epi64 (_mm_castpd_si128 (table), exponent));

        const auto reduced = _mm_mul_pd (scale, expSeries (r));
        return _mm_movemask_pd (small) == 0 ? reduced : select (small, expSeries (x), reduced);
    }

    /** PreciseMath::expm1 in each lane. Where both lanes take the same form, only that one is computed. */
    inline __m128d expm1 (__m128d x) noexcept
    {
        using namespace Detail;

        const auto small = _mm_cmplt_pd (absolute (x), splat (0.34657359027997264)); // ln2 / 2
        const auto smallLanes = _mm_movemask_pd (small);

        if (smallLanes == 0)
            return _mm_sub_pd (exp (x), splat (1.0));

        const auto x2 = _mm_mul_pd (x, x), x4 = _mm_mul_pd (x2, x2);
        const auto pair = [&x] (double c0, double c1) { return _mm_add_pd (splat (c0), _mm_mul_pd (x, splat (c1))); };
        const auto low = _mm_add_pd (pair (1.0, 1.0 / 2.0), _mm_mul_pd (x2, pair (1.0 / 6.0, 1.0 / 24.0)));
        const auto high = _mm_add_pd (pair (1.0 / 120.0, 1.0 / 720.0), _mm_mul_pd (x2, pair (1.0 / 5040.0, 1.0 / 40320.0)));
        const auto series = _mm_mul_pd (x, _mm_add_pd (low, _mm_mul_pd (x4, high)));

        if (smallLanes == 3)
            return series;

        return select (small, series, _mm_sub_pd (exp (x), splat (1.0)));
    }
}
