#pragma once

/** numLanes samples side by side in one vector, with ChannelPair's operations: each the single IEEE
    operation per lane that the scalar code performs, so the stages' formulas (templates on their
    lanes) run on it unchanged, a whole vector at a time.

    Written on the compiler's generic vectors, not on one instruction set's intrinsics: a kernel
    compiled for an instruction set inlines these operations (and the formulas built on them) and
    gets that set's instructions for them.
*/
template <int numLanes>
struct GenericVectors;

template <>
struct GenericVectors<4>
{
    typedef float Raw __attribute__ ((vector_size (16)));
    typedef int Mask __attribute__ ((vector_size (16)));
};

template <>
struct GenericVectors<8>
{
    typedef float Raw __attribute__ ((vector_size (32)));
    typedef int Mask __attribute__ ((vector_size (32)));
};

template <int numLanes>
struct VectorLanes
{
    using Raw = typename GenericVectors<numLanes>::Raw;
    using Mask = typename GenericVectors<numLanes>::Mask;

    Raw v;

    static VectorLanes of (float all) noexcept
    {
        Raw r;

        for (int k = 0; k < numLanes; ++k)
            r[k] = all;

        return { r };
    }

    friend VectorLanes operator+ (VectorLanes a, VectorLanes b) noexcept { return { a.v + b.v }; }
    friend VectorLanes operator- (VectorLanes a, VectorLanes b) noexcept { return { a.v - b.v }; }
    friend VectorLanes operator* (VectorLanes a, VectorLanes b) noexcept { return { a.v * b.v }; }
    friend VectorLanes operator/ (VectorLanes a, VectorLanes b) noexcept { return { a.v / b.v }; }
    friend VectorLanes operator+ (float a, VectorLanes b) noexcept { return of (a) + b; }
    friend VectorLanes operator+ (VectorLanes a, float b) noexcept { return a + of (b); }
    friend VectorLanes operator- (float a, VectorLanes b) noexcept { return of (a) - b; }
    friend VectorLanes operator- (VectorLanes a, float b) noexcept { return a - of (b); }
    friend VectorLanes operator* (float a, VectorLanes b) noexcept { return of (a) * b; }
    friend VectorLanes operator* (VectorLanes a, float b) noexcept { return a * of (b); }
    friend VectorLanes operator/ (float a, VectorLanes b) noexcept { return of (a) / b; }

    /** Lane masks of a > b and a >= b (all bits set where true), false where either is NaN. */
    friend VectorLanes greater (VectorLanes a, VectorLanes b) noexcept { return fromMask (a.v > b.v); }
    friend VectorLanes greaterOrEqual (VectorLanes a, VectorLanes b) noexcept { return fromMask (a.v >= b.v); }

    /** True when the mask is set in any lane. */
    friend bool anyLane (VectorLanes mask) noexcept
    {
        const auto bits = (Mask) mask.v;
        int any = 0;

        for (int k = 0; k < numLanes; ++k)
            any |= bits[k];

        return any != 0;
    }

    /** Lanes set in both masks. */
    friend VectorLanes operator& (VectorLanes a, VectorLanes b) noexcept { return { (Raw) ((Mask) a.v & (Mask) b.v) }; }

    /** Per lane, whenTrue where mask is set, otherwise whenFalse. */
    friend VectorLanes select (VectorLanes mask, VectorLanes whenTrue, VectorLanes whenFalse) noexcept
    {
        const auto m = (Mask) mask.v;
        return { (Raw) ((m & (Mask) whenTrue.v) | (~m & (Mask) whenFalse.v)) };
    }

    /** std::min (a, b) and std::max (a, b) lane by lane: b < a ? b : a and a < b ? b : a, so a NaN in
        b yields a and a NaN in a stays (ChannelPair's min and max).
    */
    friend VectorLanes min (VectorLanes a, VectorLanes b) noexcept { return { b.v < a.v ? b.v : a.v }; }
    friend VectorLanes max (VectorLanes a, VectorLanes b) noexcept { return { a.v < b.v ? b.v : a.v }; }

    /** DspMath::clamp for lo < hi: a NaN passes through. */
    friend VectorLanes clamp (VectorLanes a, float lo, float hi) noexcept { return max (min (a, of (hi)), of (lo)); }

private:
    static VectorLanes fromMask (Mask m) noexcept { return { (Raw) m }; }
};
