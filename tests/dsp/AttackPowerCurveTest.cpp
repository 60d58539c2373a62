/*
 * Compares the fitted attack power curve with std::pow in double precision and checks when the fit
 * declares itself unusable. attackCoefficients turns an attack time into the two ends of the
 * coefficient range; fit takes these and the asymmetry, and at is evaluated only where isValid
 * allows it.
 */
#include "FloatSteps.h"

#include "dsp/AttackPowerCurve.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace DspTest;

namespace
{
    /** The attack coefficients c10 and 0.3 c10 + 0.7 c11 at 48 kHz for an attack time. */
    std::pair<float, float> attackCoefficients (double attackMs)
    {
        // The floors keep very short attacks finite. At 50 ms the pair is about 0.991 and 0.997, a
        // narrow range; at 0.1 ms it is about 0.125 and 0.585, a wide one, and the fit is expected
        // to decline it.
        const auto tauA = std::max (std::max (attackMs * 0.001, 1.0e-5) / 3.8897202, 1.0e-6);
        const auto c10 = std::exp (-1.0 / (std::max (0.18 * tauA, 1.0e-5) * 48000.0));
        const auto c11 = std::exp (-1.0 / (std::max (3.3 * tauA, 1.0e-5) * 48000.0));
        return { (float) c10, (float) (0.3 * c10 + 0.7 * c11) };
    }

    TEST (AttackPowerCurve, HoldsThePowerWithinFourFloatStepsWhereverItStandsIn)
    {
        struct Case { double attackMs; bool used; };
        // At 0.01 ms both attack time constants sit at their 10 us floor: the coefficient is constant.
        const Case cases[] { { 50.0, true }, { 25.0, true }, { 5.0, true }, { 2.0, true }, { 0.1, false }, { 0.01, true } };

        for (const auto& c : cases)
            for (const auto asym : { 0.2f, 0.4f, 0.6f })
            {
                const auto [fast, mixed] = attackCoefficients (c.attackMs);
                AttackPowerCurve curve;
                curve.fit (fast, mixed, asym);
                ASSERT_EQ (curve.isValid(), c.used) << c.attackMs << " ms";

                if (! curve.isValid())
                    continue;

                // One exponent for each sign: an asymmetry of 0.6 gives 1.6 and 0.4. The floor of
                // 0.35 is not reached by the three values used here.
                const double exponents[] { 1.0 + (double) asym, std::max (1.0 - (double) asym, 0.35) };
                auto worst = 0.0;

                for (int sign = 0; sign < 2; ++sign)
                    for (int i = 0; i <= 20000; ++i)
                    {
                        // Runs from 0 to 1 with both ends included, where a fitted curve can
                        // easily be at its worst.
                        const auto p = (float) i / 20000.0f;
                        const auto exact = std::pow ((double) fast + ((double) mixed - (double) fast) * (double) p, exponents[sign]);
                        worst = std::max (worst, floatStepsFrom (curve.at (sign, p), exact));
                    }

                EXPECT_LE (worst, allowedFloatSteps) << c.attackMs << " ms, asymmetry " << asym;
            }
    }

    TEST (AttackPowerCurve, StandsAsideWhereTheCoefficientsLimitsWouldBendTheCurve)
    {
        AttackPowerCurve curve;
        curve.fit (0.5f, 0.999995f, 0.2f); // the coefficient would reach its upper limit 0.99999
        EXPECT_FALSE (curve.isValid());
        // Refits the same object, so the earlier refusal must not stick. The upper end becomes
        // 0.9999 to the power 0.8, about 0.99992, which stays below the limit.
        curve.fit (0.999f, 0.9999f, 0.2f);
        EXPECT_TRUE (curve.isValid());
    }
}
