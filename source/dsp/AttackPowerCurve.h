#pragma once

#include "PiecewisePolynomial.h"

/** The attack step's power coef^e as a polynomial in its progress p, for the block's attack
    coefficients and attack asymmetry: coef = c10 + (0.3 c10 + 0.7 c11 - c10) p for p within 0..1,
    e = 1 + attackAsym for samples of 0 or more and max (1 - attackAsym, 0.35) for negative ones.

    A polynomial of degree 4 holds the power within two float steps for attack times down to about a
    millisecond; for shorter ones (and where the coefficient's limits 1e-5..0.99999 would
    bend the curve) it is not used and the power is computed. Refitting takes a few microseconds and
    happens only when its inputs change; it neither allocates nor locks.
*/
class AttackPowerCurve
{
public:
    /** Fits the curves unless the inputs are those of the last fit. */
    void fit (float fastAttack, float mixedAttack, float attackAsym) noexcept;

    /** False when the power must be computed. */
    bool isValid() const noexcept { return valid; }

    using Curve = PiecewisePolynomial<1, 5>;

    /** coef^e at progress p (0..1), for a sample of 0 or more (curve 0) or a negative one (curve 1). */
    float at (int curve, float p) const noexcept { return curves[curve].at (p); }

    /** A curve's coefficients, for Curve::evaluate on several progresses at once. */
    const std::array<float, 5>& coefficients (int curve) const noexcept { return curves[curve].piece (0); }

private:
    struct Inputs
    {
        float fastAttack = -1.0f, mixedAttack = -1.0f, attackAsym = -1.0f;
        bool operator== (const Inputs& o) const noexcept
        {
            return fastAttack == o.fastAttack && mixedAttack == o.mixedAttack && attackAsym == o.attackAsym;
        }
    };

    Inputs last;
    Curve curves[2];
    bool valid = false;
};
