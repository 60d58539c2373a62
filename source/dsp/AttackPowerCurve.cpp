/*
 * Fits one polynomial per sample sign and measures each against std::pow; one failure marks both
 * curves unusable until the inputs change.
 */
#include "AttackPowerCurve.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr float minCoefficient = 1.0e-5f, maxCoefficient = 0.99999f;
    constexpr float minAttackExponent = 0.35f;

    // Two float steps of a power near 1 (the evaluation's own rounding included), half the steps the
    // engine's evaluations may be off.
    constexpr double allowedRelativeError = 1.2e-7;
    constexpr int checksPerCurve = 16;
}

void AttackPowerCurve::fit (float fastAttack, float mixedAttack, float attackAsym) noexcept
{
    const Inputs inputs { fastAttack, mixedAttack, attackAsym };

    if (inputs == last)
        return;

    // Stored before the outcome is known, so inputs that fail are not fitted again on every call.
    last = inputs;
    // The coefficient is linear in p, so checking both ends covers the range between.
    valid = std::min (fastAttack, mixedAttack) >= minCoefficient && std::max (fastAttack, mixedAttack) <= maxCoefficient;

    // An attackAsym of 0.8 gives 1.8 and, as 0.2 is below the floor, 0.35.
    const double exponents[] { 1.0 + (double) attackAsym, (double) std::max (1.0f - attackAsym, minAttackExponent) };

    for (int curve = 0; curve < 2 && valid; ++curve)
    {
        const auto power = [&] (double p)
        {
            return std::pow ((double) fastAttack + ((double) mixedAttack - (double) fastAttack) * p, exponents[curve]);
        };

        curves[curve].fit (power);
        // A failure on curve 0 ends the loop, leaving curve 1 with its earlier fit.
        valid = curves[curve].largestRelativeError (power, checksPerCurve) <= allowedRelativeError;
    }
}
