#pragma once

#include <cmath>
#include <limits>

namespace DspTest
{
    /** How many float steps result lies from the exact value (taken in double). */
    inline double floatStepsFrom (float result, double exact)
    {
        const auto rounded = (float) exact;
        const auto step = (double) std::nextafter (std::abs (rounded), std::numeric_limits<float>::infinity())
                          - (double) std::abs (rounded);
        return std::abs ((double) result - exact) / step;
    }

    /** The engine's evaluations of exp, log, pow, tanh, the logistic blend and the dB conversions may
        lie up to four float steps from the correctly rounded value.
    */
    inline constexpr double allowedFloatSteps = 4.0;
}
