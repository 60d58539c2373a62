#pragma once

/** The engine's exponential, logarithm, power, tanh, logistic and dB conversions for one value at a
    time: the lane functions of PreciseMathLanes-inl.h on a single lane, for the work done once per
    block or per preparation. Each result lies within four float steps of the correctly rounded value
    over the ranges the engine uses; NaN passes through, infinities give the limits.
*/
namespace PreciseMath
{
    float exp (float x) noexcept;

    /** The natural logarithm; 0, negative, infinite and NaN arguments take the C library's results. */
    float log (float x) noexcept;

    /** base^exponent; bases that are not positive take the C library's result. */
    float pow (float base, float exponent) noexcept;

    /** 1 / (1 + e^z) for |z| <= 86. */
    float logistic (float z) noexcept;

    float tanh (float x) noexcept;

    /** 10^(dB / 20), in double: the float product dB ln10 / 20 would move the result by more than a
        float step.
    */
    float decibelsToGain (float db) noexcept;

    /** 20 log10 (x), in double. */
    float gainToDecibels (float x) noexcept;
}
