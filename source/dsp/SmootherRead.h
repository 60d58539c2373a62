#pragma once

#include "LinearSmoother.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

/** Fills values with the smoother's next length values: a plain copy while it holds still. Returns
    true when it held still, so every value is the same.
*/
inline bool readSmoother (LinearSmoother& smoother, float* values, int length) noexcept
{
    if (! smoother.isSmoothing())
    {
        std::fill (values, values + length, smoother.getTargetValue());
        return true;
    }

    smoother.read (values, length);
    return false;
}

/** What a buffer of values that stays in place from chunk to chunk already holds: one value over its
    first length entries (length 0: nothing known).
*/
struct HeldValues
{
    std::uint32_t bits = 0;
    int length = 0;
};

/** readSmoother for a buffer that stays in place: while the smoother holds still at the value the
    buffer already holds (bit for bit), the buffer is left as it is.
*/
inline bool readSmoother (LinearSmoother& smoother, float* values, int length, HeldValues& held) noexcept
{
    if (smoother.isSmoothing())
    {
        held.length = 0;
        return readSmoother (smoother, values, length);
    }

    const auto target = smoother.getTargetValue();
    std::uint32_t bits;
    std::memcpy (&bits, &target, sizeof (bits));

    if (held.length < length || held.bits != bits)
    {
        std::fill (values, values + length, target);
        held = { bits, length };
    }

    return true;
}
