// The lane functions on every instruction set the engine is built for and the processor runs (see
// hwy/foreach_target.h: this file is compiled once per target).
#undef HWY_TARGET_INCLUDE
// foreach_target.h includes the file named here again for each target, so the path has to lead
// back to this same file from the include directories. It must be set before that include, and the
// #undef clears a value another header may have left.
#define HWY_TARGET_INCLUDE "dsp/PreciseMathTest.cpp"
#include <hwy/foreach_target.h> // must come before highway.h

#include <hwy/highway.h>

#include "dsp/PreciseMathLanes-inl.h"

#include <algorithm>
#include <vector>

// Switches on the current target's compiler options for the functions up to HWY_AFTER_NAMESPACE.
// HWY_NAMESPACE expands to another name on each pass, so the copies of these functions can be
// linked into one program.
HWY_BEFORE_NAMESPACE();
namespace PreciseMathTest::HWY_NAMESPACE
{
    namespace hn = hwy::HWY_NAMESPACE;
    namespace lanes = PreciseMathLanes::HWY_NAMESPACE;

    // Each target's namespace gets its own copy of this enum, so Evaluate takes the choice as an
    // int: the exported copies need one common signature.
    enum Function { exp, log, tanh, pow, gainToDecibels, decibelsToGain };

    /** out[i] = function (in[i]) (pow: in[i]^parameter) for a multiple of 16 values. */
    void Evaluate (int function, float parameter, const float* in, float* out, size_t n)
    {
        // A full vector of floats, whose lane count depends on the target: 4 with 128 bits, 8 with
        // 256, 16 with 512.
        const hn::ScalableTag<float> d;
        // As many float lanes as a full vector has doubles, for example 4 rather than 8 with
        // 256-bit vectors.
        const hn::Rebind<float, hn::ScalableTag<double>> dh; // the dB conversions' lanes

        // The conversions take the narrower tag dh, so they need a loop of their own with a
        // smaller step.
        if (function == gainToDecibels || function == decibelsToGain)
        {
            for (size_t i = 0; i < n; i += hn::Lanes (dh))
            {
                const auto x = hn::LoadU (dh, in + i);
                hn::StoreU (function == gainToDecibels ? lanes::GainToDecibels (dh, x) : lanes::DecibelsToGain (dh, x), dh, out + i);
            }

            return;
        }

        // There is no loop for a remainder: a load or store covers a whole vector, so a length
        // that the lane count does not divide would run past the end. Lengths in multiples of 16
        // suit vectors of 4, 8 and 16 floats alike.
        for (size_t i = 0; i < n; i += hn::Lanes (d))
        {
            const auto x = hn::LoadU (d, in + i);
            // A function that is not named here falls through to pow. The parameter is spread over
            // the whole vector, so one call raises its inputs to one common exponent.
            const auto y = function == exp   ? lanes::FloatExp (d, x)
                         : function == log   ? lanes::FloatLog (d, x)
                         : function == tanh  ? lanes::FloatTanh (d, x)
                                             : lanes::FloatPow (d, x, hn::Set (d, parameter));
            hn::StoreU (y, d, out + i);
        }
    }

    /** out[i] = FloatExp (in[i]), one value at a time (lanes 0) or three at a time (lanes 3), for a multiple of 3 values. */
    void EvaluateExpSeparately (int lanesAtOnce, const float* in, float* out, size_t n)
    {
        for (size_t i = 0; i < n; i += 3)
        {
            // Any count other than 3 takes the path of single values; the test below passes 1 for
            // it.
            if (lanesAtOnce == 3)
            {
                const auto e = lanes::FloatExp (in[i], in[i + 1], in[i + 2]);
                std::copy (e.begin(), e.end(), out + i);
            }
            else
            {
                for (size_t j = i; j < i + 3; ++j)
                    out[j] = lanes::FloatExp (in[j]);
            }
        }
    }
}
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include "FloatSteps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace PreciseMathTest
{
    // Builds the table of pointers to each target's copy, from which HWY_DYNAMIC_DISPATCH picks at
    // run time. It belongs in the part compiled once, in the namespace that encloses the targets'
    // own.
    HWY_EXPORT (Evaluate);
    HWY_EXPORT (EvaluateExpSeparately);

    using namespace HWY_NAMESPACE;
    using DspTest::allowedFloatSteps;

    // Pads a copy of the input to the next multiple of 16, as Evaluate requires, and cuts the
    // padding off the result: 5 values become 16, and 200001 become 200016. The filler 1.0 lies in
    // the domain of each function, log and pow included.
    std::vector<float> evaluate (Function function, const std::vector<float>& x, float parameter = 0.0f)
    {
        auto in = x;
        in.resize ((x.size() + 15) / 16 * 16, 1.0f);
        std::vector<float> out (in.size());
        HWY_DYNAMIC_DISPATCH (Evaluate) (function, parameter, in.data(), out.data(), in.size());
        out.resize (x.size());
        return out;
    }

    /** Runs check once on each instruction set that the engine is built for and this processor has. */
    void onEveryTarget (const std::function<void()>& check)
    {
        for (const auto target : hwy::SupportedAndGeneratedTargets())
        {
            // Narrows dispatch to this one target, so that the HWY_DYNAMIC_DISPATCH calls inside
            // check run its copy rather than the best one the processor has.
            hwy::SetSupportedTargetsForTest (target);
            SCOPED_TRACE (hwy::TargetName (target));
            check();
        }

        // Zero lifts the restriction again, so tests that run later get the normal choice of
        // target.
        hwy::SetSupportedTargetsForTest (0);
    }

    // One function over one range of arguments, with the reference it is measured against computed
    // in double.
    struct Sweep
    {
        const char* name;
        Function function;
        double from, to;
        // Spaces the points by equal ratios instead of equal differences, which needs from and to
        // to be non-zero and of the same sign.
        bool logarithmic;
        std::function<double (double)> exact;
        // The exponent for pow; the other functions ignore it.
        float parameter = 0.0f;
    };

    TEST (PreciseMath, StaysWithinFourFloatStepsOfTheExactValueOverTheRangesTheEngineUses)
    {
        // The exponents below are widened from float so that the reference uses the very exponent
        // the lanes get. 1.2f is about 4.8e-8 above 1.2, which at b = 1e-5 changes the power by
        // about 5.5e-7 of its value, already more than four float steps.
        const auto power = [] (double exponent) { return [exponent] (double b) { return std::pow (b, exponent); }; };

        const Sweep sweeps[] {
            { "exp", exp, -86.0, 86.0, false, [] (double x) { return std::exp (x); } },
            { "one-pole exp", exp, -0.125, 0.0, false, [] (double x) { return std::exp (x); } },
            { "log", log, 1.0e-30, 1.0e30, true, [] (double x) { return std::log (x); } },
            { "tanh", tanh, -25.0, 25.0, false, [] (double x) { return std::tanh (x); } },
            { "small tanh", tanh, 1.0e-7, 0.625, true, [] (double x) { return std::tanh (x); } },
            { "gain to dB", gainToDecibels, 1.0e-12, 64.0, true, [] (double x) { return 20.0 * std::log10 (x); } },
            { "dB to gain", decibelsToGain, -130.0, 60.0, false, [] (double d) { return std::pow (10.0, d / 20.0); } },
            // The attack's powers (its exponents 1 + attackAsym, max (1 - attackAsym, 0.35)), the shoulders' and the tail's.
            { "attack power 1.2", pow, 1.0e-5, 0.99999, true, power ((double) 1.2f), 1.2f },
            { "attack power 1.6", pow, 1.0e-5, 0.99999, true, power ((double) 1.6f), 1.6f },
            { "attack power 0.35", pow, 1.0e-5, 0.99999, true, power ((double) 0.35f), 0.35f },
            { "attack power 0.8", pow, 1.0e-5, 0.99999, true, power ((double) 0.8f), 0.8f },
            { "shoulder power", pow, 1.0e-30, 1.0, true, power ((double) 1.7674f), 1.7674f },
            { "tail power", pow, 1.0e-30, 1.0, true, power ((double) 2.5636f), 2.5636f },
        };

        constexpr int points = 200000;

        onEveryTarget ([&]
        {
            for (const auto& sweep : sweeps)
            {
                std::vector<float> x;

                for (int i = 0; i <= points; ++i)
                {
                    const auto t = (double) i / points;
                    // Halfway, at t = 0.5, a logarithmic sweep from 1e-12 to 64 stands at 8e-6,
                    // while a linear one from -86 to 86 stands at 0.
                    x.push_back ((float) (sweep.logarithmic ? sweep.from * std::pow (sweep.to / sweep.from, t)
                                                            : sweep.from + (sweep.to - sweep.from) * t));
                }

                const auto y = evaluate (sweep.function, x, sweep.parameter);
                auto worst = 0.0;

                // The reference takes the argument after its rounding to float, so that rounding
                // is not charged to the function. Exact zeros are left out, as at the middle of
                // the tanh sweep.
                for (size_t i = 0; i < x.size(); ++i)
                    if (const auto exact = sweep.exact ((double) x[i]); exact != 0.0)
                        worst = std::max (worst, DspTest::floatStepsFrom (y[i], exact));

                EXPECT_LE (worst, allowedFloatSteps) << sweep.name;
            }
        });
    }

    TEST (PreciseMath, ExpLanesGiveWhatEachValueGivesAlone)
    {
        // Series, reduced and fallback arguments side by side in one vector; the first and third are
        // among those where the series and the reduction round differently.
        const auto nan = std::numeric_limits<float>::quiet_NaN();
        // The 18 values are a multiple of 3, as EvaluateExpSeparately needs; evaluate pads them to
        // 32.
        const std::vector<float> x { -0.0999788791f, 0.5f, -0.124997877f, 100.0f, -0.125f, -0.12500001f, nan, 0.03f, -3.0f,
                                     -86.0f, -90.0f, 0.125f, 1.0e-7f, -0.3f, 0.12f, 7.5f, -0.01f, -0.004f };

        onEveryTarget ([&]
        {
            std::vector<float> alone (x.size()), byThree (x.size());
            HWY_DYNAMIC_DISPATCH (EvaluateExpSeparately) (1, x.data(), alone.data(), x.size());
            HWY_DYNAMIC_DISPATCH (EvaluateExpSeparately) (3, x.data(), byThree.data(), x.size());
            const auto vector = evaluate (exp, x);

            for (size_t i = 0; i < x.size(); ++i)
            {
                SCOPED_TRACE (x[i]);
                // NaN compares unequal to itself, so the three ways are first checked to agree on
                // where it appears, and only the other results are compared by value.
                EXPECT_EQ (std::isnan (alone[i]), std::isnan (vector[i]));
                EXPECT_EQ (std::isnan (alone[i]), std::isnan (byThree[i]));

                if (! std::isnan (alone[i]))
                {
                    // Equality without tolerance: a value's result may not depend on its
                    // neighbours in the vector or on how many are computed at once.
                    EXPECT_EQ (vector[i], alone[i]);
                    EXPECT_EQ (byThree[i], alone[i]);
                }
            }
        });
    }

    TEST (PreciseMath, NonFiniteArgumentsGiveTheLimitsOrNaN)
    {
        constexpr auto inf = std::numeric_limits<float>::infinity();
        const auto nan = std::numeric_limits<float>::quiet_NaN();

        onEveryTarget ([&]
        {
            const auto e = evaluate (exp, { nan, -inf, inf, 100.0f, 0.0f });
            EXPECT_TRUE (std::isnan (e[0]));
            EXPECT_EQ (e[1], 0.0f);
            EXPECT_EQ (e[2], inf);
            // e^100 is about 2.7e43, beyond the largest float of about 3.4e38.
            EXPECT_EQ (e[3], inf) << "overflows like the float function";
            EXPECT_EQ (e[4], 1.0f);

            const auto t = evaluate (tanh, { nan, inf, -inf, 0.0f });
            EXPECT_TRUE (std::isnan (t[0]));
            EXPECT_EQ (t[1], 1.0f);
            EXPECT_EQ (t[2], -1.0f);
            EXPECT_EQ (t[3], 0.0f);

            const auto l = evaluate (log, { nan, -1.0f, 0.0f, inf, 1.0f });
            EXPECT_TRUE (std::isnan (l[0]));
            EXPECT_TRUE (std::isnan (l[1]));
            EXPECT_EQ (l[2], -inf);
            EXPECT_EQ (l[3], inf);
            EXPECT_EQ (l[4], 0.0f);

            // One call has one exponent, so each pair of base and exponent needs its own call; the
            // NaN is tried first as the base, then as the exponent.
            EXPECT_TRUE (std::isnan (evaluate (pow, { nan }, 2.0f)[0]));
            EXPECT_TRUE (std::isnan (evaluate (pow, { 0.5f }, nan)[0]));
            EXPECT_EQ (evaluate (pow, { 1.0f }, 2.5f)[0], 1.0f);
        });
    }
}
#endif
