#include "AttackPowerCurve.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr float minCoefficient = 1.0e-5f, maxCoefficient = 0.99999f;
    constexpr float minAttackExponent = 0.35f;

    // Well under a float step (6e-8): the float evaluation's rounding stays the larger error.
    constexpr double allowedRelativeError = 2.0e-8;
    constexpr int checksPerCurve = 16;
}

void AttackPowerCurve::fit (float fastAttack, float mixedAttack, float attackAsym) noexcept
{
    const Inputs inputs { fastAttack, mixedAttack, attackAsym };

    if (inputs == last)
        return;

    last = inputs;
    valid = std::min (fastAttack, mixedAttack) >= minCoefficient && std::max (fastAttack, mixedAttack) <= maxCoefficient;

    const double exponents[] { 1.0 + (double) attackAsym, (double) std::max (1.0f - attackAsym, minAttackExponent) };

    for (int curve = 0; curve < 2 && valid; ++curve)
    {
        const auto power = [&] (double p)
        {
            return std::pow ((double) fastAttack + ((double) mixedAttack - (double) fastAttack) * p, exponents[curve]);
        };

        curves[curve].fit (0.0, 1.0, power);
        valid = curves[curve].largestRelativeError (power, checksPerCurve) <= allowedRelativeError;
    }
}
