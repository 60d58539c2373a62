#pragma once

/** The engine's exponential and power for one value at a time: the lane functions of
    PreciseMathLanes-inl.h on a single lane, for the work done once per block or per preparation.
    Each result lies within four float steps of the correctly rounded value over the ranges the engine
    uses; NaN passes through, infinities give the limits.
*/
namespace PreciseMath
{
    float exp (float x) noexcept;

    /** base^exponent; bases that are not positive take the C library's result. */
    float pow (float base, float exponent) noexcept;
}
