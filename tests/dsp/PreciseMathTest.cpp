#include "dsp/PreciseMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace
{
    /** How many float steps result lies from the exact value (taken in double). */
    double ulpsFrom (float result, double exact)
    {
        const auto rounded = (float) exact;
        const auto step = (double) std::nextafter (std::abs (rounded), std::numeric_limits<float>::infinity())
                          - (double) std::abs (rounded);
        return std::abs ((double) result - exact) / step;
    }

    struct Sweep
    {
        const char* name;
        double from, to;
        std::function<float (float)> ours;
        std::function<double (double)> exact;
    };

    /** The largest error over a dense sweep of the range, logarithmically spaced where the range is. */
    double worstUlps (const Sweep& sweep, bool logarithmic)
    {
        constexpr int points = 400000;
        auto worst = 0.0;

        for (int i = 0; i <= points; ++i)
        {
            const auto t = (double) i / points;
            const auto v = logarithmic ? sweep.from * std::pow (sweep.to / sweep.from, t) : sweep.from + (sweep.to - sweep.from) * t;
            const auto x = (float) v;
            const auto exact = sweep.exact ((double) x);

            if (exact != 0.0)
                worst = std::max (worst, ulpsFrom (sweep.ours (x), exact));
        }

        return worst;
    }

    // The engine's evaluations may lie up to four float steps from the correctly rounded value.
    constexpr double allowedUlps = 4.0;

    TEST (PreciseMath, StaysWithinFourFloatStepsOfTheExactValueOverTheRangesTheEngineUses)
    {
        const auto pow175 = [] (float b) { return PreciseMath::pow (b, 1.7674f); };
        const auto exactPow175 = [] (double b) { return std::pow (b, (double) 1.7674f); };
        const auto pow035 = [] (float b) { return PreciseMath::pow (b, 0.35f); };
        const auto exactPow035 = [] (double b) { return std::pow (b, (double) 0.35f); };

        // The release's logistic blend 1 / (1 + e^z) over its argument z = -19.118 (p - 0.5).
        const auto logistic = [] (float z) { return PreciseMath::logistic (z); };
        const auto exactLogistic = [] (double z) { return 1.0 / (1.0 + std::exp (z)); };

        const Sweep linear[] {
            // One-pole keys, the release's logistic and the static curve's gains.
            { "exp", -110.0, 20.0, [] (float x) { return PreciseMath::exp (x); }, [] (double x) { return std::exp (x); } },
            { "logistic", -9.6, 9.6, logistic, exactLogistic },
            { "tanh", -25.0, 25.0, [] (float x) { return PreciseMath::tanh (x); }, [] (double x) { return std::tanh (x); } },
            { "dB to gain", -130.0, 60.0, PreciseMath::decibelsToGain, [] (double d) { return std::pow (10.0, d / 20.0); } },
        };

        for (const auto& sweep : linear)
            EXPECT_LE (worstUlps (sweep, false), allowedUlps) << sweep.name;

        const Sweep logarithmic[] {
            { "small exp", 1.0e-9, 0.5, [] (float x) { return PreciseMath::exp (-x); }, [] (double x) { return std::exp (-x); } },
            { "small tanh", 1.0e-7, 0.5, [] (float x) { return PreciseMath::tanh (x); }, [] (double x) { return std::tanh (x); } },
            { "log", 1.0e-30, 1.0e30, [] (float x) { return PreciseMath::log (x); }, [] (double x) { return std::log (x); } },
            { "gain to dB", 1.0e-12, 64.0, PreciseMath::gainToDecibels, [] (double x) { return 20.0 * std::log10 (x); } },
            { "attack power", 1.0e-5, 0.99999, pow175, exactPow175 },
            { "shoulder power", 1.0e-30, 1.0, pow035, exactPow035 },
        };

        for (const auto& sweep : logarithmic)
            EXPECT_LE (worstUlps (sweep, true), allowedUlps) << sweep.name;
    }

    TEST (PreciseMath, NonFiniteArgumentsGiveTheLimitsOrNaN)
    {
        constexpr auto inf = std::numeric_limits<float>::infinity();
        const auto nan = std::numeric_limits<float>::quiet_NaN();

        EXPECT_TRUE (std::isnan (PreciseMath::exp (nan)));
        EXPECT_EQ (PreciseMath::exp (-inf), 0.0f);
        EXPECT_EQ (PreciseMath::exp (inf), inf);
        EXPECT_EQ (PreciseMath::exp (100.0f), inf) << "overflows like the float function";
        EXPECT_EQ (PreciseMath::exp (0.0f), 1.0f);

        EXPECT_TRUE (std::isnan (PreciseMath::tanh (nan)));
        EXPECT_EQ (PreciseMath::tanh (inf), 1.0f);
        EXPECT_EQ (PreciseMath::tanh (-inf), -1.0f);
        EXPECT_EQ (PreciseMath::tanh (0.0f), 0.0f);

        EXPECT_TRUE (std::isnan (PreciseMath::log (nan)));
        EXPECT_TRUE (std::isnan (PreciseMath::log (-1.0f)));
        EXPECT_EQ (PreciseMath::log (0.0f), -inf);
        EXPECT_EQ (PreciseMath::log (inf), inf);
        EXPECT_EQ (PreciseMath::log (1.0f), 0.0f);

        EXPECT_TRUE (std::isnan (PreciseMath::pow (nan, 2.0f)));
        EXPECT_TRUE (std::isnan (PreciseMath::pow (0.5f, nan)));
        EXPECT_EQ (PreciseMath::pow (1.0f, 2.5f), 1.0f);
    }
}
