/*
 * Forwards each single value to the lane function in Highway's namespace for the compile target.
 */
#include "PreciseMath.h"

#include "PreciseMathLanes-inl.h"

float PreciseMath::exp (float x) noexcept
{
    return PreciseMathLanes::HWY_NAMESPACE::FloatExp (x);
}

float PreciseMath::pow (float base, float exponent) noexcept
{
    return PreciseMathLanes::HWY_NAMESPACE::FloatPow (base, exponent);
}
