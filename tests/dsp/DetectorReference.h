/*
 * Turns a pair of input samples into a pair of compressor gains, one sample at a time. The
 * constructor derives every coefficient from the settings and the sample rate, so process() only
 * reads them and advances the state. Each sample passes through detectLevel(), envelopeStep(),
 * staticGain() and smooth(), in that order, and envelopeStep() hands over to attackStep() or to
 * the three release methods. The first two stages keep their memory in a State, and smooth() works
 * from the last gains. Samples must therefore arrive in sequence, and a new run needs a new
 * object.
 */
#pragma once

#include <algorithm>
#include <array>
#include <cmath>

namespace DspTest
{
    /** The detector and gain computer written out plainly from their formulas, in double precision with
        the C library's functions: the yardstick for the engine's float detector, whose exponentials,
        logarithms and powers are faster evaluations. Fully linked or fully dual mono (no link
        cross-fade), sidechain filters off, finite input only.
    */
    class DetectorReference
    {
    public:
        struct Settings
        {
            double thresholdDb = -10.0, ratio = 4.0;
            bool softKnee = true, vintage = false, linked = true;
            double attackMs = 25.0, releaseMs = 100.0, releaseShape = 0.0;
        };

        DetectorReference (const Settings& settings, double sampleRate) : s (settings), sr (sampleRate)
        {
            // The threshold as a linear level: -20 dB gives 0.1. The lower bound keeps it above
            // zero for the divisions by it.
            thrGain = std::max (1.0e-12, std::pow (10.0, s.thresholdDb / 20.0));
            // Keeps the slope 1 - 1/R above zero, even for a ratio of 1 or less.
            R = std::max (s.ratio, 1.01);
            // A hard knee is a knee 0.001 dB wide, so staticGain() needs no separate case and can
            // divide by w.
            w = s.softKnee ? 6.0 : 0.001;
            tauA = std::max (std::max (s.attackMs * 0.001, 1.0e-5) / 3.8897202, 1.0e-6);
            tauR = std::max (std::max (s.releaseMs * 0.001, 0.001) / 6.638352, 1.0e-6);
            // Zero up to a 50 ms release, one from 500 ms on; 100 ms gives 50 / 450 = 0.11. It
            // sets how strongly the release times depend on the envelope.
            rf = clamp ((s.releaseMs - 50.0) / 450.0, 0.0, 1.0);

            c1 = c (tauR); c2 = c (0.01); c3 = c (0.012); c4 = c (0.0077551017); c5 = c (0.06475);
            c6 = c (0.1245); c7 = c (0.09); c8 = c (0.012); c9 = c (0.035);
            c10 = c (std::max (0.18 * tauA, 1.0e-5)); c11 = c (std::max (3.3 * tauA, 1.0e-5));
            cAtk = c (std::max (tauA, 1.0e-6)); cRel = c (std::max (tauR, 1.0e-6));
            // Half a millisecond in samples. In the default rounding mode nearbyint takes halves
            // to the even neighbour: 45000 Hz gives 22.5 and so 22.
            holdSamples = (int) std::nearbyint (0.0005 * sr);

            // With releaseShape 0 and Classic these come to 0.2, 1, 1 and 1 (the last within
            // rounding), so the curve is unmodified. With releaseShape 1 and Vintage they are 0.4,
            // 0.2, 2.1 and 1.2.
            const auto RS = s.releaseShape, M = s.vintage ? 1.0 : 0.0;
            attackAsym = clamp (0.2 * RS + 0.2, 0.0, 0.6);
            releaseShapeBlend = clamp (1.0 - 0.8 * RS, 0.0, 2.0);
            curveSplit = clamp (RS + 1.0 + 0.1 * M, 0.0, 6.0);
            curveAsym = clamp (0.20000005 * RS + 1.0, 0.0, 6.0);
        }

        /** One sample of both channels' pre-gain signal; returns the two gains. */
        std::array<double, 2> process (double u0, double u1)
        {
            if (s.linked)
            {
                // The louder channel drives the shared detector, and its signed sample goes along
                // because later stages treat the two polarities differently. On a tie the first
                // channel wins.
                const auto a = std::max (std::abs (u0), std::abs (u1));
                const auto sign = std::abs (u0) >= std::abs (u1) ? u0 : u1;
                // detectLevel() runs as an argument, before the body of envelopeStep(), so the
                // attack already sees this sample's rmsState.
                const auto level = clamp (envelopeStep (detectors[0], detectLevel (detectors[0], a, sign), sign), 0.0, 64.0);
                // Silence would be -240 dB after the inner bound and is raised to -100 dB.
                const auto levelDb = clamp (std::max (20.0 * std::log10 (std::max (level, 1.0e-12)), -100.0), -120.0, 60.0);
                const auto gs = staticGain (levelDb, sign);
                const auto prev = clamp ((previousGain[0] + previousGain[1]) / 2.0, gainFloor, 1.0);
                const auto g = smooth (gs, prev);
                previousGain = { g, g };
                return previousGain;
            }

            const double u[2] { u0, u1 };

            for (int k = 0; k < 2; ++k)
            {
                // Detector 0 belongs to the linked mode; the channels use 1 and 2.
                auto& d = detectors[(size_t) k + 1];
                const auto level = clamp (envelopeStep (d, detectLevel (d, std::abs (u[k]), u[k]), u[k]), 0.0, 64.0);
                const auto levelDb = clamp (std::max (20.0 * std::log10 (std::max (level, 1.0e-12)), -100.0), -120.0, 60.0);
                previousGain[(size_t) k] = smooth (staticGain (levelDb, u[k]), clamp (previousGain[(size_t) k], gainFloor, 1.0));
            }

            return previousGain;
        }

    private:
        struct State
        {
            double envelope = 0, releaseReference = 0, slowMemory = 0, peakMemory = 0, rmsState = 0, levelMemory = 0;
            double density = 0, releaseBump = 0, releaseTime = 0, releaseStartLevel = 0;
            int attackHold = 0;
            bool inRelease = false, inAttack = false;
        };

        static constexpr double gainFloor = 0.0017782794;

        static double clamp (double v, double lo, double hi) { return std::min (std::max (v, lo), hi); }
        // One-pole coefficient: after the given time a difference has shrunk to 1/e. A longer time
        // gives a value nearer 1 and a slower movement.
        double c (double seconds) const { return std::exp (-1.0 / (seconds * sr)); }

        double detectLevel (State& d, double a, double sign) const
        {
            const auto a1 = a * (sign >= 0.0 ? 1.03 : 0.97);
            // rmsState holds the root, so it is squared again before averaging.
            d.rmsState = clamp (std::sqrt (std::max (a1 * a1 * (1.0 - c4) + d.rmsState * d.rmsState * c4, 0.0)), 0.0, 64.0);
            // About 0.466 and 0.604; divided by their sum, the running level counts for roughly 44
            // % and the instantaneous one for 56 %.
            const auto wRms = std::pow (0.25, 0.55), wPeak = std::pow (0.75, 1.75);
            const auto b = (d.rmsState * wRms + a1 * wPeak) / (wPeak + wRms);
            const auto b1 = std::max (b, 1.0e-6);
            // Mixes in 3 % of a tanh curve with slope 1 at zero: quiet levels pass almost
            // unchanged, while 1.0 becomes about 0.991.
            const auto b2 = std::max (b1 + (std::tanh (b1 * 1.18) / 1.18 - b1) * 0.03, 0.0);
            // Jumps up with the level but decays slowly, and a quarter of its lead over the level
            // is added to the result.
            d.levelMemory = clamp (std::max ((d.levelMemory - b2) * c5 + b2, b2), 0.0, 64.0);
            return clamp (b2 + 0.25 * std::max (d.levelMemory - b2, 0.0), 0.0, 64.0);
        }

        double envelopeStep (State& d, double level, double sign) const
        {
            auto& env = d.envelope;
            // The hold only counts down while the level is at or below the envelope. A level that
            // rises during the hold goes to attackStep() instead, and the remaining count stays.
            const auto holding = d.attackHold >= 1 && env >= level;

            if (env < level || holding)
            {
                // How far the level exceeds the threshold: 0 at the threshold, 1 from twice the
                // threshold on.
                const auto o = clamp ((level - thrGain) / std::max (thrGain, 1.0e-6), 0.0, 1.0);
                d.slowMemory = clamp ((d.slowMemory - level) * c7 + level, 0.0, 64.0);
                d.peakMemory = clamp (level, 0.0, 64.0);

                if (holding)
                {
                    --d.attackHold;
                    env = clamp (std::max (env, level), 0.0, 64.0);
                }
                else
                {
                    env = attackStep (d, level, sign, o);
                }

                // Clears the release phase, so that the next falling sample starts a new release
                // from the envelope reached here.
                d.releaseBump = 0.0;
                d.inRelease = false;
                d.releaseTime = 0.0;
                d.releaseStartLevel = env;
            }
            else
            {
                d.inAttack = false;
                d.attackHold = 0;
                d.density = clamp (d.density * c6, 0.0, 1.0);
                d.slowMemory = clamp ((d.slowMemory - level) * c7 + level, 0.0, 64.0);
                d.peakMemory = clamp (std::max (c8 * d.peakMemory, level), 0.0, 64.0);
                const auto f = clamp ((env - thrGain) / std::max (2.0 * thrGain, 1.0e-6), 0.0, 1.0);
                // Needs the two memories already updated for this sample and the envelope still at
                // its old value.
                const auto target = releaseTarget (d, level);

                if (! d.inRelease)
                {
                    d.releaseTime = 0.0;
                    d.releaseStartLevel = env;
                }

                // The rows of the release table: linked Classic, linked Vintage, dual mono Classic and Vintage.
                const auto linkedClassic = s.linked && ! s.vintage;
                auto cand = level + (env - level) * c1;
                auto start = ! d.inRelease;

                // Linked Classic sets its reference from the level rather than the target, then
                // clears start so that releaseStep() neither replaces it nor adds a bump.
                // releaseBump therefore stays zero in this mode.
                if (linkedClassic)
                {
                    if (start)
                        d.releaseReference = level + 0.45 * (env - level);

                    if (rf > 1.0e-6)
                    {
                        // With rf at 1 the time constant is about tauR while the envelope is at or
                        // above the threshold and shrinks towards 0.85 tauR below it. With rf at 0
                        // it would be tauR itself, which c1 already covers.
                        const auto tauC = ((clamp (env / thrGain, 0.0, 1.0) * 0.14999998 + 0.85) * rf + (1.0 - rf)) * tauR;
                        cand = level + (env - level) * std::exp (-1.0 / (tauC * sr));
                    }

                    start = false;
                }

                const auto q0 = s.linked ? (s.vintage ? 0.0 : 0.05) : 0.05;
                const auto k1 = s.linked ? (s.vintage ? 0.85 : 0.35) : (s.vintage ? 0.7 : 0.85);
                const auto k2 = s.linked ? (s.vintage ? 1.6 : 2.2) : (s.vintage ? 1.8 : 1.6);
                // Both calls see the old envelope, since env is assigned last. releaseTime
                // advances afterwards, so the first release sample is shaped at time zero.
                env = releaseShoulders (d, target, releaseStep (d, sign, target, cand, start, q0, k1, k2, f));
                d.releaseTime += 1.0 / sr;
                d.inRelease = true;
            }

            env = clamp (env, 0.0, 64.0);
            d.releaseReference = clamp (d.releaseReference, 0.0, 64.0);
            d.releaseBump = clamp (d.releaseBump, -64.0, 64.0);
            d.releaseTime = clamp (d.releaseTime, 0.0, 60.0);
            d.releaseStartLevel = clamp (d.releaseStartLevel, 0.0, 64.0);
            return env;
        }

        double attackStep (State& d, double level, double sign, double o) const
        {
            const auto env = d.envelope;
            // The attack aims at a mix of level and running level, which can lie below the
            // envelope although the level is above it; rise is then negative.
            const auto tgt = 0.35 * level + 0.65 * d.rmsState;
            const auto rise = tgt - env;
            const auto prog = rise / std::max (tgt, 1.0e-6);
            d.density = clamp (std::max (c6 * d.density, clamp (prog, 0.0, 1.0)), 0.0, 1.0);

            // Arms the hold on the first attack sample only. inAttack is cleared by the release
            // branch, so an attack resumed out of a hold does not arm it again.
            if (! d.inAttack)
                d.attackHold = holdSamples;

            const auto p = clamp (prog, 0.0, 1.0);
            // The larger the remaining rise, the more of the slower c11 enters; close to the
            // target only c10 is left.
            const auto coef = clamp ((0.3 * c10 + 0.7 * c11) * p + (1.0 - p) * c10, 1.0e-5, 0.99999);
            // An exponent above 1 shrinks the coefficient and speeds up the attack. With
            // attackAsym 0.2, positive samples get 1.2 and negative ones 0.8.
            const auto e = sign >= 0.0 ? 1.0 + attackAsym : std::max (1.0 - attackAsym, 0.35);
            // Aims beyond the target by 3 % of the rise, or 3.84 % when o is 1.
            const auto tgt2 = tgt + (1.0 + 0.8 * 0.35 * o) * 0.03 * std::max (rise, 0.0);
            d.inAttack = true;
            return clamp (tgt2 + (env - tgt2) * std::pow (coef, e), 0.0, 64.0);
        }

        double releaseTarget (const State& d, double level) const
        {
            const auto env = d.envelope;
            const auto ff = clamp ((env - thrGain) / std::max (2.0 * thrGain, 1.0e-9), 0.0, 1.0);
            const auto k = clamp ((0.8 * 0.85 + 0.15) * ff, 0.0, 3.0);
            // The memories hold the target slightly above the level: at most 4.15 % of the slow
            // memory's lead plus 4 % of the peak memory's. The next line keeps it from passing the
            // envelope.
            const auto t = level + k * 0.05 * std::max (d.slowMemory - level, 0.0) + 0.04 * std::max (d.peakMemory - level, 0.0);
            return t < level ? level : std::min (std::max (env, level), t);
        }

        double releaseStep (State& d, double sign, double target, double cand, bool start, double q0, double k1,
                            double k2, double f) const
        {
            const auto env = d.envelope;
            const auto q = clamp (q0 + 0.4, 0.001, 0.999);
            const auto dd = env - target;
            const auto dpos = std::max (dd, 0.0);

            if (start)
            {
                // The blend below stays at its upper end until the distance to the target falls
                // under the fraction q of its starting value, for example 0.45.
                d.releaseReference = target + dd * q;
                d.releaseBump = 0.01 * dpos;
            }

            const auto r = clamp (env / thrGain, 0.0, 1.0);
            // Ranges from 1 to 1.57 and shortens only tau1. In tau2 the factor E cancels the 1 / E
            // inside s1, because 1 / E stays above 0.3.
            const auto E = 1.0 + 0.35 * 0.6 * d.density + 0.8 * 0.45 * f;
            const auto s1 = std::max (1.0 / E, 0.3) * ((0.7 + 0.3 * r) * rf + (1.0 - rf));
            const auto a = sign >= 0.0 ? 1.04 : 0.96;
            const auto tau1 = std::max ({ tauR * k1 * s1 * a, 0.01, 1.0e-5 });
            const auto c1p = std::max (std::exp (-1.0 / (tau1 * sr)), c2);
            const auto x = clamp (dpos / std::max (d.releaseReference - target, 1.0e-9), 0.0, 1.0);
            const auto p = (3.0 - 2.0 * x) * x * x;
            const auto tau2 = std::max ({ 1.2 * k2 * tauR * E * s1 * a, 0.012, 1.0e-5 });
            const auto c2p = std::max (std::exp (-1.0 / (tau2 * sr)), c3);
            const auto K = 22.0 - (0.8 - 0.01) * 21.85 / 5.99;
            // Logistic crossfade, one half at p = 0.5. Near 1 early in the release, it selects
            // c2p; towards the end it falls to nearly 0 and selects c1p.
            const auto g = 1.0 / (1.0 + std::exp (-K * (p - 0.5)));
            d.releaseBump = c9 * d.releaseBump;
            const auto nxt = std::max (target, target + dd * ((1.0 - g) * c1p + g * c2p) + d.releaseBump);
            const auto z = clamp (0.03 * (1.0 - p), 0.0, 0.985);
            // At a blend of 1 cand drops out, at 0.2 it makes up 80 % of the result, and above 1
            // the result is pushed past nxt, away from cand.
            const auto out = cand + ((1.0 - z) * nxt + z * env - cand) * releaseShapeBlend;
            d.releaseReference = clamp (d.releaseReference, target, 64.0);
            d.releaseBump = clamp (d.releaseBump, -64.0, 64.0);
            const auto result = out < target ? target : (out > env + d.releaseBump ? env + d.releaseBump : out);
            return clamp (result, 0.0, 64.0);
        }

        double releaseShoulders (const State& d, double target, double prop) const
        {
            // The whole height of this release, from its starting level to the current target; the
            // curves below scale with it.
            const auto span = std::max (d.releaseStartLevel - target, 0.0);

            if (span <= 1.0e-7)
                return clamp (prop, 0.0, 64.0);

            const auto a1 = (1.0 - 0.05) / 11.95, a3 = (1.5 - 0.05) / 15.95;
            // The two shoulders last 0.0504 s and 0.15075 s whatever the release setting; only T
            // scales with tauR.
            const auto L1 = 0.2 * 0.2495 + 0.0005, L2 = 0.25 * 0.599 + 0.001;
            const auto T = std::max (((1.2 - 0.05) * 19.65 / 19.95 + 0.35) * tauR, 0.005);
            const auto e1 = (1.0 - 0.05) * 21.98 / 11.95 + 0.02, e3 = (1.5 - 0.05) * 27.98 / 15.95 + 0.02;
            const auto power = [] (double base, double e) { return std::pow (clamp (base, 0.0, 1.0), e); };
            const auto t = d.releaseTime;
            auto v = prop;

            // The shoulders can only hold the envelope up, as each takes the larger of its curve
            // and prop.
            if (t < L1)
                v = std::max (prop, target + span * 1.8 * a1 * power (1.0 - t / L1, e1));
            else if (t < L1 + L2)
                v = std::max (prop, target + span * 2.2 * a1 * power (1.0 - (t - L1) / L2, e1));

            const auto u = clamp (t / std::max (T + L1 + L2, 1.0e-4), 0.0, 1.0);

            // The tail replaces prop and any shoulder, and reaches the target exactly at u = 1. A
            // 100 ms release has T = 0.0223 s and a total of 0.2235 s, so the tail takes over
            // after 0.123 s, still within the second shoulder.
            if (u >= 0.55)
                v = target + span * 1.8 * a3 * power (1.0 - (u - 0.55) / 0.45, e3);

            return clamp (clamp (v, target, d.envelope), 0.0, 64.0);
        }

        double staticGain (double levelDb, double u) const
        {
            const auto d = levelDb - s.thresholdDb;
            auto gr = 0.0;

            // The knee meets this line at d = w / 2: for w = 6 and R = 4 both give 3 * 0.75 = 2.25
            // dB.
            if (d >= w / 2.0)
                gr = d * (1.0 - 1.0 / R);
            else if (d > -w / 2.0)
                gr = (1.0 - 1.0 / R) * std::pow (clamp ((d + w / 2.0) / w, 0.0, 1.0), 2.0) * w / 2.0;

            // f1 is full from 6 dB below the threshold, so curveSplit scales all of the knee's
            // reduction. f2 is one half at the threshold and full 6 dB above it, so curveAsym
            // deepens negative samples gradually.
            const auto split1 = s.thresholdDb - 18.0, split2 = std::max (s.thresholdDb - 6.0, split1 + 0.25);
            const auto f1 = clamp (std::max (levelDb - split1, 0.0) / 12.0, 0.0, 1.0);
            const auto f2 = clamp (std::max (levelDb - split2, 0.0) / 12.0, 0.0, 1.0);
            const auto A = u >= 0.0 ? 1.0 : curveAsym;
            gr = clamp (gr * ((curveSplit - 1.0) * f1 + 1.0) * ((A - 1.0) * f2 + 1.0), 0.0, 60.0);
            return std::pow (10.0, -gr / 20.0);
        }

        double smooth (double gs, double prev) const
        {
            const auto gNew = clamp (gs, gainFloor, 1.0);
            // A falling gain moves at the attack speed, a rising one at the release speed. Both
            // inputs and the result stay between the floor of -55 dB and 1.
            const auto coef = prev > gNew ? cAtk : cRel;
            return clamp ((1.0 - coef) * gNew + coef * prev, gainFloor, 1.0);
        }

        Settings s;
        double sr;
        double thrGain, R, w, tauA, tauR, rf;
        double c1, c2, c3, c4, c5, c6, c7, c8, c9, c10, c11, cAtk, cRel;
        int holdSamples;
        double attackAsym, releaseShapeBlend, curveSplit, curveAsym;
        std::array<State, 3> detectors {};
        // Starts at unity, so no reduction is in force before the first sample.
        std::array<double, 2> previousGain { 1.0, 1.0 };
    };
}
