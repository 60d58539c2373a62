// Compiled once for each instruction set the engine dispatches to (see hwy/foreach_target.h), with
// -ffp-contract=off: the results must not depend on the target.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "dsp/DetectorKernel.cpp"
#include <hwy/foreach_target.h> // must come before highway.h

#include <hwy/highway.h>

#include "dsp/DetectorKernel.h"
#include "dsp/PreciseMathLanes-inl.h"
#include "dsp/PredictedLimits.h"
#include "dsp/VectorLanes.h"

#include <algorithm>
#include <cmath>

HWY_BEFORE_NAMESPACE();
namespace DetectorKernel::HWY_NAMESPACE
{
    namespace hn = hwy::HWY_NAMESPACE;
    namespace lanes = PreciseMathLanes::HWY_NAMESPACE;

    constexpr float maxLevel = 64.0f, maxMeanSquare = maxLevel * maxLevel;

    // The level detector: the rectifier's asymmetry, the peak/RMS blend and the gentle saturation.
    constexpr float positiveRectify = 1.03f, negativeRectify = 0.97f;
    constexpr float rmsWeight = 0.43557060f;  // 0.25^0.55 over 0.25^0.55 + 0.75^1.75
    constexpr float peakWeight = 0.56442940f; // 0.75^1.75 over the same sum
    constexpr float saturationAmount = 0.03f;
    constexpr float saturationDrive = 1.0f + 6.0f * saturationAmount; // 1.18
    constexpr float levelMemoryShare = 0.25f;

    // Attack: the target's mix of peak level and RMS, the overshoot and the coefficient blend.
    constexpr float attackLevelShare = 0.35f, attackRmsShare = 0.65f;
    constexpr float attackOvershoot = 0.03f;
    constexpr float attackOvershootGrowth = 0.8f * 0.35f;
    constexpr float minAttackExponent = 0.35f;

    // Release: raised target, two-speed release, bump and the logistic blend between the speeds.
    constexpr float targetRaise = 0.8f * 0.85f + 0.15f; // times ff, within 0..0.83: under its limit of 3
    constexpr float slowShare = 0.05f, peakShare = 0.04f;
    constexpr float linkedClassicReferenceShare = 0.45f;
    constexpr float releaseBumpStart = 0.01f;
    constexpr float densityEffect = 0.35f * 0.6f;
    constexpr float overThresholdEffect = 0.8f * 0.45f;
    constexpr float releaseHoldBack = 0.03f; // times 1 - p, within 0..0.03: under its limit of 0.985

    // Release shoulders: two early humps and a late tail, shaped over the release time.
    constexpr float shoulder1Depth = (1.0f - 0.05f) / 11.95f;
    constexpr float shoulder2Depth = (1.0f - 0.05f) / 11.95f;
    constexpr float tailDepth = (1.5f - 0.05f) / 15.95f;
    constexpr float shoulder1Length = ReleaseShoulderTable::firstLength;  // 0.0504 s
    constexpr float shoulder2Length = ReleaseShoulderTable::secondLength; // 0.15075 s
    constexpr float tailExponent = (1.5f - 0.05f) * 27.98f / 15.95f + 0.02f; // 2.5636
    constexpr float tailOnset = 0.55f;

    // The static curve: extra depth above two split points (ReleaseShape, Vintage), more for negative half-waves.
    constexpr float firstSplitBelowThresholdDb = 18.0f, secondSplitBelowThresholdDb = 6.0f;
    constexpr float splitFadeDb = 12.0f;
    constexpr float maxReductionDb = 60.0f;

    using PredictedLimits::maxOf;
    using PredictedLimits::minOf;

    HWY_INLINE float clamp (float v, float lo, float hi) { return minOf (maxOf (v, lo), hi); }

    /** Calls body (i) for i = begin, begin + n, ... below end, n the lanes of a full vector: the last
        vector may run past end, into the rows' spare room.
    */
    template <typename Body>
    HWY_INLINE void forEachVector (int begin, int end, Body&& body)
    {
        const auto n = (int) hn::Lanes (hn::ScalableTag<float>());
        static_assert (sizeof (Row) / sizeof (float) >= DspMath::maxChunkSamples + HWY_LANES (float) - 1);

        for (int i = begin; i < end; i += n)
            body (i);
    }

    /** DetectLevels for count followers over the same stretch: the passes one follower after another,
        the memories' recurrences of all of them side by side, so that their chains overlap.
    */
    template <int count>
    void DetectLevelsOf (DetectorMemories& m, const DetectorConstants& k, const ShapeRows& shapes,
                         std::array<LaneRows, DetectorMemories::numLanes>& allRows, const size_t* lanes, int begin, int end)
    {
        const hn::ScalableTag<float> d;
        const hn::RebindToSigned<decltype (d)> di;
        const auto set = [d] (float v) { return hn::Set (d, v); };
        const auto zero = hn::Zero (d);

        for (int c = 0; c < count; ++c)
        {
            auto& r = allRows[lanes[c]];

            // The rectifier, and each sample's share of the running mean square. The chain limits its
            // input, so samples are finite; one from elsewhere that is not enters as silence.
            forEachVector (begin, end, [&] (int i)
            {
                auto s = hn::LoadU (d, r.input.data() + i);
                s = hn::IfThenElseZero (hn::IsFinite (s), s);
                const auto rectified = hn::Mul (hn::Abs (s), hn::IfThenElse (hn::Ge (s, zero), set (positiveRectify), set (negativeRectify)));
                hn::StoreU (s, d, r.input.data() + i);
                hn::StoreU (rectified, d, r.rectified.data() + i);
                hn::StoreU (hn::Mul (hn::Mul (rectified, rectified), set (1.0f - k.rms)), d, r.meanSquare.data() + i);
            });
        }

        // The two recurrences, one sample after another: detectLevel's running mean square (the square
        // of rmsState), and from the saturated level the peak-hold memory, max ((levelMemory - b2) c5
        // + b2, b2), and the slow memory. The mean square stays within 64^2: a square that overflows
        // (an enormous sample, which restarts the RMS from the rectified magnitude limited to 64) ends
        // there too. The slow memory, which both sides of the envelope step update alike, stays
        // between the level and its last value: within 0..64.
        float meanSquare[count], levelMemory[count], slowMemory[count];
        LaneRows* rows[count];

        for (int c = 0; c < count; ++c)
        {
            meanSquare[c] = m.meanSquare[lanes[c]];
            levelMemory[c] = m.levelMemory[lanes[c]];
            slowMemory[c] = m.slowMemory[lanes[c]];
            rows[c] = &allRows[lanes[c]];
        }

        // The coefficients in locals: the rows' stores could otherwise alias them and make every step
        // load them again.
        const auto c4 = k.rms, c5 = k.levelMemory, c7 = k.slowMemory;

        const auto meanSquareStep = [&] (int i)
        {
            for (int c = 0; c < count; ++c)
                rows[c]->meanSquare[(size_t) i] = meanSquare[c] = minOf (meanSquare[c] * c4 + rows[c]->meanSquare[(size_t) i], maxMeanSquare);
        };

        const auto levelMemoryStep = [&] (int i)
        {
            for (int c = 0; c < count; ++c)
            {
                auto& r = *rows[c];
                const auto b2 = r.saturated[(size_t) i];
                levelMemory[c] = maxOf (levelMemory[c] * c5 + (1.0f - c5) * b2, b2);
                const auto level = b2 + levelMemoryShare * (levelMemory[c] - b2);
                r.level[(size_t) i] = level;
                r.slowMemory[(size_t) i] = slowMemory[c] = slowMemory[c] * c7 + (1.0f - c7) * level;
            }
        };

        // The RMS, the fixed peak/RMS blend and the saturation: nothing carries over between samples.
        // A saturated level b2 above 64 gives the level 64 whatever the memory holds, as 64 would, so
        // it enters the memory as 64: the memory then stays within 0..64 without a limit of its own.
        // A last vector that runs past to leaves values there that the next stretch's pass replaces.
        const auto saturate = [&] (int from, int to)
        {
            for (int c = 0; c < count; ++c)
            {
                auto& r = *rows[c];

                forEachVector (from, to, [&] (int i)
                {
                    const auto rms = hn::Sqrt (hn::LoadU (d, r.meanSquare.data() + i));
                    const auto b = lanes::MulThenAdd (rms, set (rmsWeight), hn::Mul (hn::LoadU (d, r.rectified.data() + i), set (peakWeight)));
                    const auto b1 = hn::Max (b, set (1.0e-6f));
                    const auto saturated = hn::Mul (lanes::FloatTanh (d, hn::Mul (b1, set (saturationDrive))), set (1.0f / saturationDrive));
                    hn::StoreU (rms, d, r.rms.data() + i);
                    hn::StoreU (hn::Min (hn::Max (lanes::MulThenAdd (hn::Sub (saturated, b1), set (saturationAmount), b1), zero), set (maxLevel)),
                                d, r.saturated.data() + i);
                });
            }
        };

        // In stretches, the memories' recurrence of one beside the mean square's of the next, so that
        // the two chains overlap.
        constexpr int stretch = 32; // a whole number of vectors on every target
        static_assert (stretch % HWY_LANES (float) == 0);

        for (int i = begin; i < std::min (begin + stretch, end); ++i)
            meanSquareStep (i);

        for (int from = begin; from < end; from += stretch)
        {
            const auto to = std::min (from + stretch, end), nextEnd = std::min (to + stretch, end);
            saturate (from, to);

            for (int i = from, j = to; i < to; ++i, ++j)
            {
                levelMemoryStep (i);

                if (j < nextEnd)
                    meanSquareStep (j);
            }
        }

        for (int c = 0; c < count; ++c)
        {
            m.meanSquare[lanes[c]] = meanSquare[c];
            m.levelMemory[lanes[c]] = levelMemory[c];
            m.slowMemory[lanes[c]] = slowMemory[c];
        }

        // What the envelope step takes from the level and the sample alone.
        for (int c = 0; c < count; ++c)
        {
            auto& r = allRows[lanes[c]];
            const auto& rows = k.releaseLanes;
            const auto lane = lanes[c];
            const auto fastPositive = set (rows.fastPositive[lane]), fastNegative = set (rows.fastNegative[lane]);
            const auto slowPositive = set (rows.slowPositive[lane]), slowNegative = set (rows.slowNegative[lane]);

            forEachVector (begin, end, [&] (int i)
            {
                const auto level = hn::LoadU (d, r.level.data() + i);
                const auto positive = hn::Ge (hn::LoadU (d, r.input.data() + i), zero);
                const auto tgt = lanes::MulThenAdd (level, set (attackLevelShare), hn::Mul (hn::LoadU (d, r.rms.data() + i), set (attackRmsShare)));
                const auto o = hn::Min (hn::Max (hn::Mul (hn::Sub (level, set (k.thrGain)), set (k.overThresholdScale)), zero), set (1.0f));
                const auto asym = hn::LoadU (d, shapes.attackAsym.data() + i);
                const auto exponent = hn::IfThenElse (positive, hn::Add (set (1.0f), asym), hn::Max (hn::Sub (set (1.0f), asym), set (minAttackExponent)));

                hn::StoreU (tgt, d, r.attackTarget.data() + i);
                hn::StoreU (hn::Div (set (1.0f), hn::Max (tgt, set (1.0e-6f))), d, r.attackScale.data() + i);
                hn::StoreU (hn::Mul (lanes::MulThenAdd (o, set (attackOvershootGrowth), set (1.0f)), set (attackOvershoot)), d, r.overshoot.data() + i);
                hn::StoreU (exponent, d, r.attackExponent.data() + i);
                hn::StoreU (hn::IfThenZeroElse (hn::RebindMask (di, positive), hn::Set (di, 1)), di, r.attackCurve.data() + i);
                hn::StoreU (hn::Mul (hn::Max (hn::Sub (hn::LoadU (d, r.slowMemory.data() + i), level), zero), set (slowShare)), d, r.slowExcess.data() + i);
                hn::StoreU (hn::IfThenElse (positive, fastPositive, fastNegative), d, r.fastKey.data() + i);
                hn::StoreU (hn::IfThenElse (positive, slowPositive, slowNegative), d, r.slowKey.data() + i);
            });
        }
    }

    void DetectLevels (DetectorMemories& m, const DetectorConstants& k, const ShapeRows& shapes,
                       std::array<LaneRows, DetectorMemories::numLanes>& rows, const size_t* lanes, int count, int begin, int end)
    {
        if (count >= 2)
            DetectLevelsOf<2> (m, k, shapes, rows, lanes, begin, end);
        else if (count == 1)
            DetectLevelsOf<1> (m, k, shapes, rows, lanes, begin, end);
    }

    void StaticGains (const DetectorConstants& k, const ShapeRows& shapes, const Row& level, const Row& u, Row& gain, int begin, int end)
    {
        // As many lanes as a double vector holds, for the dB conversions.
        const hn::Rebind<float, hn::ScalableTag<double>> d;
        const auto set = [d] (float v) { return hn::Set (d, v); };
        const auto clampTo = [&] (auto v, float lo, float hi) { return hn::Min (hn::Max (v, set (lo)), set (hi)); };
        const auto zero = hn::Zero (d), one = set (1.0f);
        const auto w = k.kneeWidthDb, R = k.ratio;
        const auto split1 = k.thrDb - firstSplitBelowThresholdDb;
        const auto split2 = std::max (k.thrDb - secondSplitBelowThresholdDb, split1 + 0.25f);

        for (int i = begin; i < end; i += (int) hn::Lanes (d))
        {
            // Most of the time a level sits under the knee: no reduction, without the logarithm.
            const auto lv = hn::LoadU (d, level.data() + i);
            const auto belowKnee = hn::Lt (lv, set (k.belowKneeLevel));

            if (hn::AllTrue (d, belowKnee))
            {
                hn::StoreU (one, d, gain.data() + i);
                continue;
            }

            // levelToDb: 20 log10 of the level, at least -100 dB, within -120..60 dB.
            const auto levelDb = clampTo (hn::Max (lanes::GainToDecibels (d, hn::Max (lv, set (1.0e-12f))), set (-100.0f)), -120.0f, 60.0f);

            // The gain reduction: none below the knee, (1 - 1/R) of the excess above it, and a quadratic
            // knee between (its curvature is fixed at 1).
            const auto over = hn::Sub (levelDb, set (k.thrDb));
            const auto above = hn::Sub (levelDb, hn::Add (hn::Div (over, set (R)), set (k.thrDb)));
            const auto kneeShare = clampTo (hn::Div (hn::Add (over, set (w * 0.5f)), set (w)), 0.0f, 1.0f);
            const auto knee = hn::Mul (hn::Mul (set (1.0f - 1.0f / R), hn::Mul (kneeShare, kneeShare)), set (w * 0.5f));
            auto reduction = hn::IfThenElse (hn::Ge (over, set (w * 0.5f)), above, knee);
            reduction = hn::IfThenElseZero (hn::Gt (over, set (-w * 0.5f)), reduction);

            const auto f1 = clampTo (hn::Mul (hn::Max (hn::Sub (levelDb, set (split1)), zero), set (1.0f / splitFadeDb)), 0.0f, 1.0f);
            const auto f2 = clampTo (hn::Mul (hn::Max (hn::Sub (levelDb, set (split2)), zero), set (1.0f / splitFadeDb)), 0.0f, 1.0f);
            const auto A = hn::IfThenElse (hn::Ge (hn::LoadU (d, u.data() + i), zero), one, hn::LoadU (d, shapes.curveAsym.data() + i));
            const auto split = hn::LoadU (d, shapes.curveSplit.data() + i);
            reduction = hn::Mul (reduction, hn::Mul (lanes::MulThenAdd (hn::Sub (split, one), f1, one), lanes::MulThenAdd (hn::Sub (A, one), f2, one)));
            reduction = clampTo (reduction, 0.0f, maxReductionDb);

            const auto g = lanes::DecibelsToGain (d, hn::Neg (reduction));
            hn::StoreU (hn::IfThenElse (hn::Or (belowKnee, hn::Le (reduction, zero)), one, g), d, gain.data() + i);
        }
    }

    /** One follower's memories as plain values for the length of a stretch. */
    using Follower = DetectorMemoryFields<float>;

    /** attackStep: the envelope moved towards tgt2. */
    HWY_INLINE void AttackStep (Follower& f, const LaneRows& r, int i, const DetectorConstants& k)
    {
        const auto env = f.envelope;
        const auto tgt = r.attackTarget[i];
        const auto rise = tgt - env;
        const auto p = clamp (rise * r.attackScale[i], 0.0f, 1.0f);

        // Both within 0..1, so the density needs no repair.
        f.density = maxOf (k.density * f.density, p);

        if (f.inAttack == 0.0f)
            f.attackHold = (float) k.attackHoldSamples;

        const auto tgt2 = tgt + r.overshoot[i] * maxOf (rise, 0.0f);
        auto power = 0.0f;

        if (k.attackPowers != nullptr)
        {
            power = k.attackPowers->at (r.attackCurve[(size_t) i], p);
        }
        else
        {
            // (0.3 c10 + 0.7 c11) p + (1 - p) c10, as c10 plus p times the difference.
            const auto coef = clamp (k.fastAttack + (k.mixedAttack - k.fastAttack) * p, 1.0e-5f, 0.99999f);
            power = lanes::FloatPow (coef, r.attackExponent[i]);
        }

        f.inAttack = 1.0f;
        // Between the envelope and tgt2: within 0..64 once clamped.
        f.envelope = clamp (tgt2 + (env - tgt2) * power, 0.0f, maxLevel);
    }

    /** releaseShoulders: from the release step's result, the envelope within target..env. */
    HWY_INLINE float ReleaseShoulders (const Follower& f, float env, float target, float proposed, const DetectorConstants& k)
    {
        const auto span = maxOf (f.releaseStartLevel - target, 0.0f);

        if (span <= 1.0e-7f)
            return proposed;

        const auto t = f.releaseTime;
        const auto u = clamp (t * k.tailClockScale, 0.0f, 1.0f);
        auto v = proposed;

        // The tail replaces whatever the shoulders give, so a shoulder is evaluated only before the tail.
        if (u >= tailOnset)
        {
            const auto base = clamp (1.0f - (u - tailOnset) * (1.0f / 0.45f), 0.0f, 1.0f);
            v = target + span * 1.8f * tailDepth * (base > 0.0f ? lanes::FloatPow (base, tailExponent) : 0.0f);
        }
        else if (t < shoulder1Length)
        {
            v = maxOf (proposed, target + span * 1.8f * shoulder1Depth * k.shoulders->powerAt ((int) f.releaseSamples, t));
        }
        else if (t < shoulder1Length + shoulder2Length)
        {
            v = maxOf (proposed, target + span * 2.2f * shoulder2Depth * k.shoulders->powerAt ((int) f.releaseSamples, t));
        }

        // The target is a level (0 or more) and the envelope at most 64, so this is also within 0..64.
        return clamp (v, target, env);
    }

    /** The release side of the envelope step: the release target, step and shoulders. */
    template <bool levelDependentCandidate>
    HWY_INLINE void ReleaseSide (Follower& f, const LaneRows& r, int i, float releaseShapeBlend, bool linkedClassic,
                                 float referenceShare, const DetectorConstants& k)
    {
        const auto env = f.envelope, level = r.level[i];

        f.inAttack = 0.0f;
        f.attackHold = 0.0f;
        // The density and the peak memory stay within their ranges by construction: no repair needed.
        f.density *= k.density;
        f.peakMemory = maxOf (k.peakMemory * f.peakMemory, level);

        const auto ratio = clamp ((env - k.thrGain) * k.releaseOverThresholdScale, 0.0f, 1.0f); // f
        const auto lr = minOf (env * k.levelRatioScale, 1.0f); // r; the envelope is 0 or more

        // releaseTarget: on the release side the envelope is at least the level, and t adds
        // non-negative terms to the level, so the target is the smaller of t and the envelope.
        const auto ff = clamp ((env - k.thrGain) * k.targetOverThresholdScale, 0.0f, 1.0f);
        const auto t = level + targetRaise * ff * r.slowExcess[i] + peakShare * maxOf (f.peakMemory - level, 0.0f);
        const auto target = minOf (env, t);
        const auto d = env - target; // its own positive part

        // The first sample of a release phase starts its clock and, per row, its reference and bump.
        if (f.inRelease == 0.0f)
        {
            f.releaseTime = 0.0f;
            f.releaseSamples = 0.0f;
            f.releaseStartLevel = env;

            if (linkedClassic)
            {
                f.releaseReference = level + linkedClassicReferenceShare * (env - level);
            }
            else
            {
                f.releaseReference = target + d * referenceShare;
                f.releaseBump = releaseBumpStart * d;
            }
        }

        // The linked Classic candidate's tauC = ((clamp (env / thrGain, 0, 1) x 0.14999998 + 0.85) x rf
        // + (1 - rf)) x tauR, as its key: the key of tauR over that scale.
        const auto levelDependent = levelDependentCandidate && linkedClassic;
        const auto candidateKey = levelDependent ? k.candidateKey / ((lr * 0.14999998f + 0.85f) * k.rf + (1.0f - k.rf)) : 0.0f;

        // E stays within 1..1.57 (density and f are within 0..1), so s1 = max (1/E, 0.3) x levelScale
        // is levelScale / E: tau1 = tauR k1 s1 a has the key E / levelScale times that of tauR k1 a,
        // floored where tau1 reaches its 10 ms minimum. tau2 = 1.2 k2 tauR E s1 a is 1.2 k2 tauR a
        // levelScale (E s1 is the level scale).
        const auto E = 1.0f + densityEffect * f.density + overThresholdEffect * ratio;
        const auto perLevelScale = 1.0f / ((0.7f + 0.3f * lr) * k.rf + (1.0f - k.rf));
        const auto [fast, slow, candidateExp] = lanes::FloatExp (maxOf (E * perLevelScale * r.fastKey[i], k.fastReleaseFloorKey),
                                                                 maxOf (perLevelScale * r.slowKey[i], k.slowReleaseFloorKey), candidateKey);
        const auto c1 = maxOf (fast, k.fastReleaseFloor);
        const auto c2 = maxOf (slow, k.slowReleaseFloor);
        const auto candidate = level + (env - level) * (levelDependent ? candidateExp : k.releaseCandidate);

        const auto x = minOf (d / maxOf (f.releaseReference - target, 1.0e-9f), 1.0f); // 0 or more
        const auto p = (3.0f - 2.0f * x) * x * x;

        // Near the top of the release (p near 1) the slow coefficient dominates, near the target the fast one.
        const auto g = k.releaseBlend->at (x);

        // d, both coefficients and the bump are 0 or more (the bump starts so and decays), so nxt is
        // never below the target.
        const auto bump = f.releaseBump * k.releaseBump;
        const auto nxt = target + d * (c1 + g * (c2 - c1)) + bump;
        const auto z = releaseHoldBack * (1.0f - p);
        const auto out = candidate + ((1.0f - z) * nxt + z * env - candidate) * releaseShapeBlend;

        f.releaseReference = clamp (f.releaseReference, target, maxLevel);
        f.releaseBump = clamp (bump, -maxLevel, maxLevel);
        const auto stepped = clamp (clamp (out, target, env + f.releaseBump), 0.0f, maxLevel);

        f.envelope = ReleaseShoulders (f, env, target, stepped, k);
        f.releaseTime = minOf (f.releaseTime + k.secondsPerSample, 60.0f);
        f.releaseSamples += 1.0f;
        f.inRelease = 1.0f;
    }

    /** The envelope step of one follower at sample i. */
    template <bool levelDependentCandidate>
    HWY_INLINE void Follow (Follower& f, const LaneRows& r, int i, float releaseShapeBlend, bool linkedClassic,
                            float referenceShare, const DetectorConstants& k)
    {
        const auto level = r.level[i];
        const auto holding = f.attackHold >= 1.0f && f.envelope >= level;

        if (f.envelope < level || holding)
        {
            f.peakMemory = level;

            // Holding, the envelope is at least the level and already within 0..64: it stays.
            if (holding)
                f.attackHold -= 1.0f;
            else
                AttackStep (f, r, i, k);

            // The release reference stays as the last repair left it.
            f.releaseBump = 0.0f;
            f.inRelease = 0.0f;
            f.releaseTime = 0.0f;
            f.releaseSamples = 0.0f;
            f.releaseStartLevel = f.envelope;
        }
        else
        {
            ReleaseSide<levelDependentCandidate> (f, r, i, releaseShapeBlend, linkedClassic, referenceShare, k);
        }
    }

    /** One follower lane's memories and release row, held in locals (registers) for a stretch. */
    struct Running
    {
        Follower f;
        LaneRows* rows;
        bool linkedClassic;
        float referenceShare;
        size_t lane;

        Running (DetectorMemories& m, const DetectorConstants& k, std::array<LaneRows, DetectorMemories::numLanes>& all, size_t l)
            : rows (&all[l]), linkedClassic (k.releaseLanes.linkedClassic[l] != 0.0f), referenceShare (k.releaseLanes.referenceShare[l]), lane (l)
        {
#define TORVEL_LOAD_FIELD(name) f.name = m.name[lane];
            TORVEL_DETECTOR_MEMORY_FIELDS (TORVEL_LOAD_FIELD)
#undef TORVEL_LOAD_FIELD
        }

        void storeInto (DetectorMemories& m) const
        {
#define TORVEL_STORE_FIELD(name) m.name[lane] = f.name;
            TORVEL_DETECTOR_MEMORY_FIELDS (TORVEL_STORE_FIELD)
#undef TORVEL_STORE_FIELD
        }

        template <bool levelDependentCandidate>
        HWY_INLINE void step (int i, const ShapeRows& shapes, const DetectorConstants& k)
        {
            Follow<levelDependentCandidate> (f, *rows, i, shapes.releaseShapeBlend[(size_t) i], linkedClassic, referenceShare, k);
            rows->envelope[(size_t) i] = f.envelope;
        }
    };

#if HWY_TARGET != HWY_SCALAR
    // The dual-mono pair in the two lanes of one vector where both followers take the same side of
    // the envelope step. Each lane gets exactly what its follower's own step gives: the same
    // operations in the same order, minOf and maxOf as std::min and std::max, the tables read lane
    // by lane.
    using PairTag = hn::FixedTag<float, 2>;
    using PairLanes = hn::Vec<PairTag>;
    using PairFollowers = DetectorMemoryFields<PairLanes>;

    HWY_INLINE PairLanes both (float v) { return hn::Set (PairTag(), v); }
    HWY_INLINE PairLanes pairOf (float first, float second) { return hn::InsertLane (hn::Set (PairTag(), first), 1, second); }
    HWY_INLINE float firstOf (PairLanes v) { return hn::GetLane (v); }
    HWY_INLINE float secondOf (PairLanes v) { return hn::ExtractLane (v, 1); }

    HWY_INLINE PairLanes pairOf (const LaneRows& first, const LaneRows& second, const Row LaneRows::* row, int i)
    {
        return pairOf ((first.*row)[(size_t) i], (second.*row)[(size_t) i]);
    }

    // minOf and maxOf as the scalar ones, for the limits on the chain from one envelope to the next:
    // where both lanes take the same value, a predicted branch keeps the comparison off the chain.
    HWY_INLINE PairLanes pickOf (hn::Mask<PairTag> takeB, PairLanes a, PairLanes b)
    {
        if (hn::AllFalse (PairTag(), takeB))
            return a;

        if (hn::AllTrue (PairTag(), takeB))
        {
            asm volatile ("");
            return b;
        }

        return hn::IfThenElse (takeB, b, a);
    }

    HWY_INLINE PairLanes minOf (PairLanes a, PairLanes b) { return pickOf (hn::Lt (b, a), a, b); }
    HWY_INLINE PairLanes maxOf (PairLanes a, PairLanes b) { return pickOf (hn::Lt (a, b), a, b); }
    HWY_INLINE PairLanes clamp (PairLanes v, PairLanes lo, PairLanes hi) { return minOf (maxOf (v, lo), hi); }
    HWY_INLINE PairLanes clamp (PairLanes v, float lo, float hi) { return clamp (v, both (lo), both (hi)); }

    // The same off that chain in one instruction each: std::min (a, b) is b < a ? b : a, which minps
    // (b, a) gives, NaN and signed zeros alike; std::max (a, b) likewise maxps (b, a).
    HWY_INLINE PairLanes minOfLanes (PairLanes a, PairLanes b) { return hn::Min (b, a); }
    HWY_INLINE PairLanes maxOfLanes (PairLanes a, PairLanes b) { return hn::Max (b, a); }
    HWY_INLINE PairLanes clampLanes (PairLanes v, float lo, float hi) { return minOfLanes (maxOfLanes (v, both (lo)), both (hi)); }

    // (Field by field here: a lambda built for the target would not be inlined into eachField.)
    HWY_INLINE void packPair (PairFollowers& pair, const Follower& first, const Follower& second)
    {
#define TORVEL_PACK_FIELD(name) pair.name = pairOf (first.name, second.name);
        TORVEL_DETECTOR_MEMORY_FIELDS (TORVEL_PACK_FIELD)
#undef TORVEL_PACK_FIELD
    }

    HWY_INLINE void unpackPair (const PairFollowers& pair, Follower& first, Follower& second)
    {
#define TORVEL_UNPACK_FIELD(name) first.name = firstOf (pair.name); second.name = secondOf (pair.name);
        TORVEL_DETECTOR_MEMORY_FIELDS (TORVEL_UNPACK_FIELD)
#undef TORVEL_UNPACK_FIELD
    }

    /** The detector's constants that the pair's steps take, in both lanes once for a stretch: read
        from the constants, which the rows' stores could alias, they would be loaded and spread again
        at every step.
    */
    struct PairConstants
    {
        explicit PairConstants (const DetectorConstants& k)
            : density (both (k.density)), peakMemory (both (k.peakMemory)), thrGain (both (k.thrGain)),
              releaseOverThresholdScale (both (k.releaseOverThresholdScale)), levelRatioScale (both (k.levelRatioScale)),
              targetOverThresholdScale (both (k.targetOverThresholdScale)), rf (both (k.rf)), oneMinusRf (both (1.0f - k.rf)),
              fastReleaseFloorKey (both (k.fastReleaseFloorKey)), slowReleaseFloorKey (both (k.slowReleaseFloorKey)),
              fastReleaseFloor (both (k.fastReleaseFloor)), slowReleaseFloor (both (k.slowReleaseFloor)),
              releaseCandidate (both (k.releaseCandidate)), releaseBump (both (k.releaseBump)),
              secondsPerSample (both (k.secondsPerSample)), tailClockScale (both (k.tailClockScale)),
              attackHoldSamples (both ((float) k.attackHoldSamples))
        {
        }

        PairLanes density, peakMemory, thrGain, releaseOverThresholdScale, levelRatioScale, targetOverThresholdScale, rf, oneMinusRf;
        PairLanes fastReleaseFloorKey, slowReleaseFloorKey, fastReleaseFloor, slowReleaseFloor, releaseCandidate, releaseBump;
        PairLanes secondsPerSample, tailClockScale, attackHoldSamples;
    };

    /** AttackStep for both followers, the attack powers from their curves. */
    HWY_INLINE void AttackPair (PairFollowers& f, const LaneRows& ra, const LaneRows& rb, int i, const PairConstants& c,
                             const DetectorConstants& k)
    {
        const auto env = f.envelope;
        const auto tgt = pairOf (ra, rb, &LaneRows::attackTarget, i);
        const auto rise = tgt - env;
        // The rise is negative about as often as not: there one instruction beats a branch that misses.
        const auto p = minOf (maxOfLanes (rise * pairOf (ra, rb, &LaneRows::attackScale, i), both (0.0f)), both (1.0f));

        f.density = maxOfLanes (c.density * f.density, p);
        f.attackHold = hn::IfThenElse (hn::Eq (f.inAttack, both (0.0f)), c.attackHoldSamples, f.attackHold);

        const auto tgt2 = tgt + pairOf (ra, rb, &LaneRows::overshoot, i) * maxOfLanes (rise, both (0.0f));

        // On the compiler's generic vectors: the polynomial's template is built without the target's options.
        using Generic = VectorLanes<4>;
        const auto& first = k.attackPowers->coefficients (ra.attackCurve[(size_t) i]);
        const auto& second = k.attackPowers->coefficients (rb.attackCurve[(size_t) i]);
        std::array<Generic, std::tuple_size_v<std::decay_t<decltype (first)>>> coefficients;

        for (size_t j = 0; j < coefficients.size(); ++j)
            coefficients[j] = { pairOf (first[j], second[j]).raw };

        const PairLanes power { AttackPowerCurve::Curve::evaluate (coefficients, Generic { p.raw }).v };

        f.inAttack = both (1.0f);
        f.envelope = clamp (tgt2 + (env - tgt2) * power, 0.0f, maxLevel);
    }

    /** ReleaseShoulders for both followers; the tail's power lane by lane. */
    HWY_INLINE PairLanes ReleaseShouldersPair (const PairFollowers& f, PairLanes env, PairLanes target, PairLanes proposed,
                                               const PairConstants& c, const DetectorConstants& k)
    {
        const PairTag tag;
        const auto span = maxOf (f.releaseStartLevel - target, both (0.0f));
        const auto keep = hn::Le (span, both (1.0e-7f));

        if (hn::AllTrue (tag, keep))
            return proposed;

        const auto t = f.releaseTime;
        const auto u = clampLanes (t * c.tailClockScale, 0.0f, 1.0f);

        if (! hn::AllFalse (tag, hn::Ge (u, both (tailOnset))))
        {
            const auto of = [&] (float (*lane) (PairLanes))
            {
                Follower phase {};
                phase.releaseStartLevel = lane (f.releaseStartLevel);
                phase.releaseTime = lane (t);
                phase.releaseSamples = lane (f.releaseSamples);
                return ReleaseShoulders (phase, lane (env), lane (target), lane (proposed), k);
            };

            return pairOf (of (firstOf), of (secondOf));
        }

        const auto first = hn::Lt (t, both (shoulder1Length));
        const auto shoulder = hn::Lt (t, both (shoulder1Length + shoulder2Length));
        auto v = proposed;

        if (! hn::AllFalse (tag, shoulder))
        {
            const auto power = pairOf (k.shoulders->powerAt ((int) firstOf (f.releaseSamples), firstOf (t)),
                                       k.shoulders->powerAt ((int) secondOf (f.releaseSamples), secondOf (t)));
            const auto scale = hn::IfThenElse (first, both (1.8f), both (2.2f));
            const auto depth = hn::IfThenElse (first, both (shoulder1Depth), both (shoulder2Depth));
            v = pickOf (shoulder, proposed, maxOf (proposed, target + span * scale * depth * power));
        }

        return pickOf (keep, clamp (v, target, env), proposed);
    }

    /** ReleaseSide for both followers, neither on the linked Classic row. */
    HWY_INLINE void ReleasePair (PairFollowers& f, const LaneRows& ra, const LaneRows& rb, int i, PairLanes level, float releaseShapeBlend,
                                 PairLanes referenceShare, const PairConstants& c, const DetectorConstants& k)
    {
        const PairTag tag;
        const auto env = f.envelope, zero = both (0.0f), one = both (1.0f);

        f.inAttack = zero;
        f.attackHold = zero;
        f.density = f.density * c.density;
        f.peakMemory = maxOfLanes (c.peakMemory * f.peakMemory, level);

        const auto ratio = clamp ((env - c.thrGain) * c.releaseOverThresholdScale, 0.0f, 1.0f);
        const auto lr = minOf (env * c.levelRatioScale, one);

        const auto ff = clamp ((env - c.thrGain) * c.targetOverThresholdScale, 0.0f, 1.0f);
        const auto t = level + both (targetRaise) * ff * pairOf (ra, rb, &LaneRows::slowExcess, i)
                       + both (peakShare) * maxOfLanes (f.peakMemory - level, zero);
        const auto target = minOf (env, t);
        const auto d = env - target;

        const auto starting = hn::Eq (f.inRelease, zero);

        if (! hn::AllFalse (tag, starting))
        {
            f.releaseTime = hn::IfThenZeroElse (starting, f.releaseTime);
            f.releaseSamples = hn::IfThenZeroElse (starting, f.releaseSamples);
            f.releaseStartLevel = hn::IfThenElse (starting, env, f.releaseStartLevel);
            f.releaseReference = hn::IfThenElse (starting, target + d * referenceShare, f.releaseReference);
            f.releaseBump = hn::IfThenElse (starting, both (releaseBumpStart) * d, f.releaseBump);
        }

        const auto E = one + both (densityEffect) * f.density + both (overThresholdEffect) * ratio;
        const auto perLevelScale = one / ((both (0.7f) + both (0.3f) * lr) * c.rf + c.oneMinusRf);
        const auto fastKey = maxOf (E * perLevelScale * pairOf (ra, rb, &LaneRows::fastKey, i), c.fastReleaseFloorKey);
        const auto slowKey = maxOf (perLevelScale * pairOf (ra, rb, &LaneRows::slowKey, i), c.slowReleaseFloorKey);
        const hn::FixedTag<float, 4> four;
        const auto exps = lanes::FloatExp (four, hn::Combine (four, slowKey, fastKey));
        const auto c1 = maxOf (hn::LowerHalf (tag, exps), c.fastReleaseFloor);
        const auto c2 = maxOf (hn::UpperHalf (tag, exps), c.slowReleaseFloor);
        const auto candidate = level + (env - level) * c.releaseCandidate;

        const auto x = minOf (d / maxOf (f.releaseReference - target, both (1.0e-9f)), one);
        const auto p = (both (3.0f) - both (2.0f) * x) * x * x;
        const auto g = pairOf (k.releaseBlend->at (firstOf (x)), k.releaseBlend->at (secondOf (x)));

        const auto bump = f.releaseBump * c.releaseBump;
        const auto nxt = target + d * (c1 + g * (c2 - c1)) + bump;
        const auto z = both (releaseHoldBack) * (one - p);
        const auto out = candidate + ((one - z) * nxt + z * env - candidate) * both (releaseShapeBlend);

        f.releaseReference = minOfLanes (maxOfLanes (f.releaseReference, target), both (maxLevel));
        f.releaseBump = clampLanes (bump, -maxLevel, maxLevel);
        const auto stepped = clamp (clamp (out, target, env + f.releaseBump), 0.0f, maxLevel);

        f.envelope = ReleaseShouldersPair (f, env, target, stepped, c, k);
        f.releaseTime = minOfLanes (f.releaseTime + c.secondsPerSample, both (60.0f));
        f.releaseSamples = f.releaseSamples + one;
        f.inRelease = one;
    }

    /** The two followers of lanes side by side, in one vector wherever both take the same side of
        the step (and neither the hold nor the attack is only one's), else one after the other.
    */
    template <bool levelDependentCandidate>
    HWY_NOINLINE void FollowPair (DetectorMemories& m, const DetectorConstants& k, const ShapeRows& shapes,
                     std::array<LaneRows, DetectorMemories::numLanes>& rows, const size_t* lanes, int begin, int end)
    {
        const PairTag tag;
        Running a (m, k, rows, lanes[0]), b (m, k, rows, lanes[1]);
        auto& ra = *a.rows;
        auto& rb = *b.rows;
        const auto referenceShare = pairOf (a.referenceShare, b.referenceShare);
        const auto attackInLanes = k.attackPowers != nullptr;
        const auto zero = both (0.0f);
        const PairConstants c (k);

        PairFollowers f;
        packPair (f, a.f, b.f);

        for (int i = begin; i < end; ++i)
        {
            const auto level = pairOf (ra, rb, &LaneRows::level, i);
            const auto holding = hn::And (hn::Ge (f.attackHold, both (1.0f)), hn::Ge (f.envelope, level));
            const auto attackSide = hn::Or (hn::Lt (f.envelope, level), holding);

            if (hn::AllFalse (tag, attackSide))
            {
                ReleasePair (f, ra, rb, i, level, shapes.releaseShapeBlend[(size_t) i], referenceShare, c, k);
            }
            else if (hn::AllTrue (tag, attackSide) && hn::AllTrue (tag, holding))
            {
                f.attackHold = f.attackHold - both (1.0f);
            }
            else if (hn::AllTrue (tag, attackSide) && hn::AllFalse (tag, holding) && attackInLanes)
            {
                AttackPair (f, ra, rb, i, c, k);
            }
            else
            {
                unpackPair (f, a.f, b.f);
                a.step<levelDependentCandidate> (i, shapes, k);
                b.step<levelDependentCandidate> (i, shapes, k);
                packPair (f, a.f, b.f);
                continue;
            }

            if (! hn::AllFalse (tag, attackSide))
            {
                f.peakMemory = level;
                f.releaseBump = zero;
                f.inRelease = zero;
                f.releaseTime = zero;
                f.releaseSamples = zero;
                f.releaseStartLevel = f.envelope;
            }

            ra.envelope[(size_t) i] = firstOf (f.envelope);
            rb.envelope[(size_t) i] = secondOf (f.envelope);
        }

        unpackPair (f, a.f, b.f);
        a.storeInto (m);
        b.storeInto (m);
    }
#endif

    /** The followers of lanes, each its own chain of steps: two side by side let the processor work
        on both chains at once.
    */
    template <bool levelDependentCandidate>
    void FollowLanes (DetectorMemories& m, const DetectorConstants& k, const ShapeRows& shapes,
                      std::array<LaneRows, DetectorMemories::numLanes>& rows, const size_t* lanes, int count, int begin, int end)
    {
        for (; count >= 2; count -= 2, lanes += 2)
        {
            Running a (m, k, rows, lanes[0]), b (m, k, rows, lanes[1]);

            for (int i = begin; i < end; ++i)
            {
                a.step<levelDependentCandidate> (i, shapes, k);
                b.step<levelDependentCandidate> (i, shapes, k);
            }

            a.storeInto (m);
            b.storeInto (m);
        }

        if (count == 1)
        {
            Running a (m, k, rows, lanes[0]);

            for (int i = begin; i < end; ++i)
                a.step<levelDependentCandidate> (i, shapes, k);

            a.storeInto (m);
        }
    }

    void FollowEnvelopes (DetectorMemories& m, const DetectorConstants& k, const ShapeRows& shapes,
                          std::array<LaneRows, DetectorMemories::numLanes>& rows, const std::array<bool, DetectorMemories::numLanes>& lanes,
                          int begin, int end)
    {
        // The dual-mono pair side by side, the linked follower on its own.
        size_t running[DetectorMemories::numLanes] {};
        int count = 0;

        for (auto lane = lanes.size(); lane-- > 0;)
            if (lanes[lane])
                running[count++] = lane;

        const auto* first = running;
        const auto levelDependent = k.rf > 1.0e-6f;

#if HWY_TARGET != HWY_SCALAR
        // The dual-mono pair in the lanes of a vector (outside FollowLanes, whose loop for the linked
        // follower alone then stays as it was compiled without it).
        if (count >= 2 && k.releaseLanes.linkedClassic[first[0]] == 0.0f && k.releaseLanes.linkedClassic[first[1]] == 0.0f)
        {
            if (levelDependent)
                FollowPair<true> (m, k, shapes, rows, first, begin, end);
            else
                FollowPair<false> (m, k, shapes, rows, first, begin, end);

            first += 2;
            count -= 2;
        }
#endif

        if (levelDependent)
            FollowLanes<true> (m, k, shapes, rows, first, count, begin, end);
        else
            FollowLanes<false> (m, k, shapes, rows, first, count, begin, end);
    }
}
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include "dsp/SimdTarget.h"

static_assert ((HWY_TARGETS & (HWY_SCALAR | HWY_SSE4 | HWY_AVX2)) == (HWY_SCALAR | HWY_SSE4 | HWY_AVX2),
               "the kernels are dispatched to the x86-64 baseline (without -m flags), SSE4 and AVX2");

namespace DetectorKernel
{
#define TORVEL_KERNEL(name) SimdTarget::forCurrent (&N_SCALAR::name, &N_SSE4::name, &N_AVX2::name)

    void detectLevels (DetectorMemories& memories, const DetectorConstants& constants, const ShapeRows& shapes,
                       std::array<LaneRows, DetectorMemories::numLanes>& rows, const size_t* lanes, int count, int begin, int end) noexcept
    {
        TORVEL_KERNEL (DetectLevels) (memories, constants, shapes, rows, lanes, count, begin, end);
    }

    void staticGains (const DetectorConstants& constants, const ShapeRows& shapes, const Row& level, const Row& u, Row& gain,
                      int begin, int end) noexcept
    {
        TORVEL_KERNEL (StaticGains) (constants, shapes, level, u, gain, begin, end);
    }

    void followEnvelopes (DetectorMemories& memories, const DetectorConstants& constants, const ShapeRows& shapes,
                          std::array<LaneRows, DetectorMemories::numLanes>& rows, const std::array<bool, DetectorMemories::numLanes>& lanes,
                          int begin, int end) noexcept
    {
        TORVEL_KERNEL (FollowEnvelopes) (memories, constants, shapes, rows, lanes, begin, end);
    }

#undef TORVEL_KERNEL
}
#endif
