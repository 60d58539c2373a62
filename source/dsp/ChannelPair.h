#pragma once

#include <emmintrin.h>

#include <type_traits>

/** One sample of channels 0 and 1 side by side in the low two lanes of an SSE register; the upper
    lanes carry nothing of use.

    Every operation is the single IEEE operation per lane that the scalar code performs on each channel
    (the compiler also does scalar float arithmetic in SSE registers, under the same control word), so a
    stage written on pairs gives both channels' results bit for bit, with half the instructions and
    both channels' dependency chains in one.
*/
struct ChannelPair
{
    __m128 v;

    static ChannelPair of (float both) noexcept { return { _mm_set1_ps (both) }; }
    static ChannelPair of (float channel0, float channel1) noexcept { return { _mm_setr_ps (channel0, channel1, 0.0f, 0.0f) }; }

    /** Sample i of both channels; with one channel, lane 1 reads as 0 and ch1 is not touched. */
    template <int numChannels>
    static ChannelPair load (const float* ch0, const float* ch1, int i) noexcept
    {
        if constexpr (numChannels >= 2)
            return { _mm_unpacklo_ps (_mm_load_ss (ch0 + i), _mm_load_ss (ch1 + i)) };
        else
            return { _mm_load_ss (ch0 + i) };
    }

    /** Writes the channels' lanes to sample i (lane 0 only with one channel). */
    template <int numChannels>
    void store (float* ch0, float* ch1, int i) const noexcept
    {
        _mm_store_ss (ch0 + i, v);

        if constexpr (numChannels >= 2)
            _mm_store_ss (ch1 + i, _mm_shuffle_ps (v, v, _MM_SHUFFLE (1, 1, 1, 1)));
    }

    float channel0() const noexcept { return _mm_cvtss_f32 (v); }
    float channel1() const noexcept { return _mm_cvtss_f32 (_mm_shuffle_ps (v, v, _MM_SHUFFLE (1, 1, 1, 1))); }

    friend ChannelPair operator+ (ChannelPair a, ChannelPair b) noexcept { return { _mm_add_ps (a.v, b.v) }; }
    friend ChannelPair operator- (ChannelPair a, ChannelPair b) noexcept { return { _mm_sub_ps (a.v, b.v) }; }
    friend ChannelPair operator* (ChannelPair a, ChannelPair b) noexcept { return { _mm_mul_ps (a.v, b.v) }; }
    friend ChannelPair operator/ (ChannelPair a, ChannelPair b) noexcept { return { _mm_div_ps (a.v, b.v) }; }
    friend ChannelPair operator+ (float a, ChannelPair b) noexcept { return of (a) + b; }
    friend ChannelPair operator+ (ChannelPair a, float b) noexcept { return a + of (b); }
    friend ChannelPair operator- (float a, ChannelPair b) noexcept { return of (a) - b; }
    friend ChannelPair operator- (ChannelPair a, float b) noexcept { return a - of (b); }
    friend ChannelPair operator* (float a, ChannelPair b) noexcept { return of (a) * b; }
    friend ChannelPair operator/ (float a, ChannelPair b) noexcept { return of (a) / b; }
    friend ChannelPair operator* (ChannelPair a, float b) noexcept { return a * of (b); }

    /** Lane masks of a > b and a >= b, false where either is NaN (as the scalar comparisons). */
    friend ChannelPair greater (ChannelPair a, ChannelPair b) noexcept { return { _mm_cmpgt_ps (a.v, b.v) }; }
    friend ChannelPair greaterOrEqual (ChannelPair a, ChannelPair b) noexcept { return { _mm_cmpge_ps (a.v, b.v) }; }

    /** True when the mask is set in any lane (unused lanes must hold harmless values). */
    friend bool anyLane (ChannelPair mask) noexcept { return _mm_movemask_ps (mask.v) != 0; }

    /** Lanes set in both masks. */
    friend ChannelPair operator& (ChannelPair a, ChannelPair b) noexcept { return { _mm_and_ps (a.v, b.v) }; }

    /** Per lane, whenTrue where mask is set, otherwise whenFalse. */
    friend ChannelPair select (ChannelPair mask, ChannelPair whenTrue, ChannelPair whenFalse) noexcept
    {
        return { _mm_or_ps (_mm_and_ps (mask.v, whenTrue.v), _mm_andnot_ps (mask.v, whenFalse.v)) };
    }

    /** std::min (a, b) and std::max (a, b) lane by lane: b < a ? b : a and a < b ? b : a, so a NaN in
        b yields a and a NaN in a stays.
    */
    friend ChannelPair min (ChannelPair a, ChannelPair b) noexcept { return { _mm_min_ps (b.v, a.v) }; }
    friend ChannelPair max (ChannelPair a, ChannelPair b) noexcept { return { _mm_max_ps (b.v, a.v) }; }

    /** std::abs: the sign bit cleared. */
    friend ChannelPair abs (ChannelPair a) noexcept { return { _mm_andnot_ps (_mm_set1_ps (-0.0f), a.v) }; }

    /** DspMath::clamp for lo < hi: a NaN passes through. */
    friend ChannelPair clamp (ChannelPair a, float lo, float hi) noexcept { return max (min (a, of (hi)), of (lo)); }
};

/** Calls body with std::integral_constant<int, 1> or <int, 2>: the channel count as a compile-time
    value, for the loops that load and store pairs.
*/
template <typename Body>
void withChannelCount (int numChannels, Body&& body) noexcept
{
    if (numChannels >= 2)
        body (std::integral_constant<int, 2>{});
    else
        body (std::integral_constant<int, 1>{});
}

