#pragma once

#include "PreciseMath.h"

#include <emmintrin.h>

/** PreciseMath's tanh for four floats at once, in the lanes of an SSE register.

    Every lane performs the scalar function's operations in the same order, so each lane's result is
    bit for bit the scalar result; only the branches become per-lane selections. For stretches of
    independent samples (the level detector's saturation).
*/
namespace PreciseMathLanes
{
    inline __m128 tanh (__m128 x) noexcept
    {
        using namespace PreciseMath::Detail;
        const auto splat = [] (float v) { return _mm_set1_ps (v); };
        const auto signBit = splat (-0.0f);
        const auto ax = _mm_andnot_ps (signBit, x);

        const auto t = _mm_mul_ps (x, x);
        auto p = splat (tanhSeries[4]);

        for (int i = 3; i >= 0; --i)
            p = _mm_add_ps (_mm_mul_ps (p, t), splat (tanhSeries[i]));

        const auto series = _mm_add_ps (x, _mm_mul_ps (_mm_mul_ps (x, t), p));

        // The other branch, as expAboveOne and the scalar tail; std::min (ax, 20) is minps (20, ax).
        const auto y = _mm_mul_ps (splat (2.0f), _mm_min_ps (splat (20.0f), ax));
        const auto shifted = _mm_add_ps (_mm_mul_ps (y, splat (log2e)), splat (floatRoundingShifter));
        const auto n = _mm_sub_ps (shifted, splat (floatRoundingShifter));
        const auto r = _mm_sub_ps (_mm_sub_ps (y, _mm_mul_ps (n, splat (ln2FloatHi))), _mm_mul_ps (n, splat (ln2FloatLo)));
        auto q = splat (expFloatSeries[7]);

        for (int i = 6; i >= 0; --i)
            q = _mm_add_ps (_mm_mul_ps (q, r), splat (expFloatSeries[i]));

        const auto scale = _mm_slli_epi32 (_mm_sub_epi32 (_mm_castps_si128 (shifted), _mm_castps_si128 (splat (floatRoundingShifter))), 23);
        const auto e = _mm_castsi128_ps (_mm_add_epi32 (_mm_castps_si128 (q), scale));
        const auto tail = _mm_sub_ps (splat (1.0f), _mm_div_ps (splat (2.0f), _mm_add_ps (e, splat (1.0f))));
        const auto signedTail = _mm_or_ps (_mm_andnot_ps (signBit, tail), _mm_and_ps (signBit, x)); // std::copysign

        const auto select = [] (__m128 mask, __m128 a, __m128 b) { return _mm_or_ps (_mm_and_ps (mask, a), _mm_andnot_ps (mask, b)); };
        const auto small = _mm_cmplt_ps (ax, splat (tanhSeriesLimit));
        const auto nan = _mm_cmpunord_ps (x, x);
        return select (small, series, select (nan, x, signedTail));
    }
}
