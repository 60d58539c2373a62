#pragma once

/** std::min and std::max, NaN and all, as branches: where the branch is predicted, as it is for the
    limits a chain of values rarely reaches, the chain waits neither for the comparison nor for a
    blend. (The empty statement keeps the compiler from turning the branch into a select.)
*/
namespace PredictedLimits
{
    __attribute__ ((always_inline)) inline float minOf (float a, float b) noexcept
    {
        if (b < a)
        {
            asm volatile ("");
            return b;
        }

        return a;
    }

    __attribute__ ((always_inline)) inline float maxOf (float a, float b) noexcept
    {
        if (a < b)
        {
            asm volatile ("");
            return b;
        }

        return a;
    }
}
