#pragma once

#include "DetectorConstants.h"
#include "LastResultCache.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

/** One level detector with its envelope: the linked detector, or one channel of the dual-mono pair.

    The level detector turns a rectified sidechain sample into a level (asymmetric rectifier, short RMS, fixed
    peak/RMS blend, slight tanh saturation, short peak-hold). follow moves the envelope towards it with
    a program-dependent attack and release. Levels and envelope are linear amplitudes within 0..64, and
    every stored value is repaired as soon as it becomes non-finite. Audio thread only.
*/
class EnvelopeFollower
{
public:
    /** How one topology in one mode releases (its row of the release table). */
    struct ReleaseBehaviour
    {
        float q0, k1, k2;
        /** The linked Classic release: its own reference at the phase start and a level-dependent candidate. */
        bool linkedClassic;
    };

    static constexpr ReleaseBehaviour linkedClassic { 0.05f, 0.35f, 2.2f, true };
    static constexpr ReleaseBehaviour linkedVintage { 0.0f, 0.85f, 1.6f, false };
    static constexpr ReleaseBehaviour dualMonoClassic { 0.05f, 0.85f, 1.6f, false };
    static constexpr ReleaseBehaviour dualMonoVintage { 0.05f, 0.7f, 1.8f, false };

    /** Every field to its prepared value: memories 0, flags false. */
    void reset() noexcept { *this = EnvelopeFollower {}; }

    /** Forgets the running release phase (used when the topology changes). */
    void forgetReleasePhase() noexcept;

    /** The level detector's steps are spread over a chunk so that its two memories' recurrences run
        beside other work: the mean square a few samples ahead of the saturation (which has no memory
        and runs four samples at a time), the peak hold beside the envelope step.

        First the asymmetric rectifier and the running mean square (the square of rmsState): returns
        the rectified magnitude and leaves this sample's mean square in meanSquare. The recurrence is a
        multiply and an add per sample; its square root is taken in the saturation pass. A
        non-finite mean square (an overflowing sample) restarts it from the rectified magnitude.
    */
    float rectifyAndAverage (float magnitude, float signedSample, const DetectorConstants& k) noexcept
    {
        const auto rectified = magnitude * (signedSample >= 0.0f ? positiveRectify : negativeRectify);
        const auto square = std::max (rectified * rectified * (1.0f - k.rms) + meanSquare * k.rms, 0.0f);

        if (square <= maxMeanSquare)
            meanSquare = square;
        else if (std::isfinite (square))
            meanSquare = maxMeanSquare;
        else
            meanSquare = DspMath::square (DspMath::clampFinite (rectified, 0.0f, maxLevel, 0.0f));

        return rectified;
    }

    /** Then the fixed peak/RMS blend and the gentle tanh saturation, from the sample's RMS. */
    static float saturate (float rectified, float rms) noexcept
    {
        using DspMath::finiteOr;
        const auto b = finiteOr ((rms * rmsWeight + rectified * peakWeight) / blendSum, 0.0f);
        const auto b1 = std::max (b, 1.0e-6f);
        const auto b2 = finiteOr (b1 + (PreciseMath::tanh (b1 * saturationDrive) / saturationDrive - b1) * saturationAmount, b);
        return std::max (b2, 0.0f);
    }

    /** Over samples begin to end of a stretch: the running RMS (the square root of each mean square,
        which is exactly the RMS the mean square was formed from) into rms, and saturate into
        saturated. Four samples at a time, so the saturation's long chain of dependent operations
        runs for several samples side by side.
    */
    static void saturate (const float* rectified, const float* meanSquares, float* rms, float* saturated,
                          int begin, int end) noexcept;

    /** Last the short peak-hold memory: returns the detector's level for the envelope step. */
    float holdLevel (float saturated, float rectified, const DetectorConstants& k) noexcept
    {
        const auto b2 = saturated;
        // b2 is 0 or more, so a finite memory needs only the upper limit.
        const auto memory = std::max ((levelMemory - b2) * k.levelMemory + b2, b2);
        levelMemory = std::isfinite (memory) ? std::min (memory, maxLevel) : b2;
        const auto level = b2 + levelMemoryShare * std::max (levelMemory - b2, 0.0f);
        return DspMath::clampFinite (level, 0.0f, maxLevel, rectified);
    }

    /** One envelope step towards level; returns the new envelope. rms is the running RMS as
        rectifyAndAverage left it for the same sample (the attack aims between level and RMS).
    */
    float follow (float level, float signedSample, float rms, const DetectorConstants& k,
                  const DetectorShape& shape, const ReleaseBehaviour& behaviour) noexcept;

    float envelope = 0.0f;
    float slowMemory = 0.0f, peakMemory = 0.0f;

    // The rest is internal state, public for the topology change and for tests.
    float releaseReference = 0.0f;
    bool inRelease = false;
    float rmsState = 0.0f, meanSquare = 0.0f, levelMemory = 0.0f, density = 0.0f;
    float releaseBump = 0.0f, releaseTime = 0.0f, releaseStartLevel = 0.0f;
    int releaseSamples = 0; // release samples since the phase began: releaseTime's step count
    int attackHold = 0;
    bool inAttack = false;

private:
    static constexpr float maxLevel = 64.0f, maxMeanSquare = maxLevel * maxLevel;

    // Results of the per-sample exponentials and powers, reused while their arguments repeat.
    LastResultCache<2> attackPowerCache, candidateCoefficientCache, fastReleaseCache, slowReleaseCache;
    LastResultCache<1> logisticCache;

    // The level detector: the rectifier's asymmetry, the peak/RMS blend and the gentle saturation.
    static constexpr float positiveRectify = 1.03f, negativeRectify = 0.97f;
    static inline const float rmsWeight = std::pow (0.25f, 0.55f);  // 0.4356 of the blend once normalised
    static inline const float peakWeight = std::pow (0.75f, 1.75f); // 0.5644
    static constexpr float saturationAmount = 0.03f;
    static constexpr float saturationDrive = 1.0f + 6.0f * saturationAmount; // 1.18
    static inline const float blendSum = peakWeight + rmsWeight;
    static constexpr float levelMemoryShare = 0.25f;

    // Attack: the target's mix of peak level and RMS, the overshoot and the coefficient blend.
    static constexpr float attackLevelShare = 0.35f, attackRmsShare = 0.65f;
    static constexpr float attackOvershoot = 0.03f;
    static constexpr float attackOvershootGrowth = 0.8f * 0.35f;
    static constexpr float minAttackExponent = 0.35f;

    // Release: raised target, two-speed release, bump and the logistic blend between the speeds.
    static constexpr float linkedClassicReferenceShare = 0.45f;
    static constexpr float releaseBumpStart = 0.01f;
    static constexpr float densityEffect = 0.35f * 0.6f;
    static constexpr float overThresholdEffect = 0.8f * 0.45f;
    static constexpr float fastReleaseMin = 0.01f, slowReleaseMin = 0.012f;
    static constexpr float slowReleaseScale = 1.2f;
    static constexpr float logisticSteepness = 22.0f - (0.8f - 0.01f) * 21.85f / 5.99f; // 19.118
    static constexpr float releaseHoldBack = 0.03f, maxReleaseHoldBack = 0.985f;

    // Release shoulders: two early humps and a late tail, shaped over the release time.
    static constexpr float shoulder1Depth = (1.0f - 0.05f) / 11.95f;
    static constexpr float shoulder2Depth = (1.0f - 0.05f) / 11.95f;
    static constexpr float tailDepth = (1.5f - 0.05f) / 15.95f;
    static constexpr float shoulder1Length = ReleaseShoulderTable::firstLength;  // 0.0504 s
    static constexpr float shoulder2Length = ReleaseShoulderTable::secondLength; // 0.15075 s
    static constexpr float tailTimeScale = (1.2f - 0.05f) * 19.65f / 19.95f + 0.35f; // x tauR
    static constexpr float tailExponent = (1.5f - 0.05f) * 27.98f / 15.95f + 0.02f; // 2.5636
    static constexpr float tailOnset = 0.55f;

    /** The logistic blend between the release's two speeds, for p - 0.5. */
    static float logistic (float centred) noexcept { return 1.0f / (1.0f + PreciseMath::exp (-logisticSteepness * centred)); }
    static float powerOf (float base, float exponent) noexcept { return PreciseMath::pow (base, exponent); }

    float attackStep (float level, float signedSample, float rms, float overThreshold,
                      const DetectorConstants& k, const DetectorShape& shape) noexcept;
    float releaseTarget (float level, const DetectorConstants& k) const noexcept;
    float releaseStep (float signedSample, float target, float candidate, bool start, float f,
                       const ReleaseBehaviour& behaviour, const DetectorConstants& k,
                       const DetectorShape& shape) noexcept;
    float releaseShoulders (float target, float proposed, const DetectorConstants& k) const noexcept;
};

// The steps are inlined into the detector's loops, so that a follower's memories stay in registers
// from one sample to the next.
forcedinline float EnvelopeFollower::follow (float level, float s, float rms, const DetectorConstants& k,
                                const DetectorShape& shape, const ReleaseBehaviour& behaviour) noexcept
{
    const auto holding = attackHold >= 1 && envelope >= level;

    if (envelope < level || holding)
    {
        slowMemory = DspMath::clampFinite ((slowMemory - level) * k.slowMemory + level, 0.0f, maxLevel, level);
        peakMemory = DspMath::clamp (level, 0.0f, maxLevel);

        if (holding)
        {
            --attackHold;
            envelope = DspMath::clampFinite (std::max (envelope, level), 0.0f, maxLevel, level);
        }
        else
        {
            const auto overThreshold = DspMath::clamp ((level - k.thrGain) / std::max (k.thrGain, 1.0e-6f), 0.0f, 1.0f);
            envelope = attackStep (level, s, rms, overThreshold, k, shape);
        }

        releaseBump = 0.0f;
        inRelease = false;
        releaseTime = 0.0f;
        releaseSamples = 0;
        releaseStartLevel = envelope;

        // Each value the attack side stores is already finite and within its range (the release
        // reference is left as the last repair left it), so the repairs below would change nothing.
        return envelope;
    }
    else
    {
        inAttack = false;
        attackHold = 0;
        density = DspMath::clampFinite (density * k.density, 0.0f, 1.0f, 0.0f);
        slowMemory = DspMath::clampFinite ((slowMemory - level) * k.slowMemory + level, 0.0f, maxLevel, level);
        peakMemory = DspMath::clampFinite (std::max (k.peakMemory * peakMemory, level), 0.0f, maxLevel, level);

        const auto f = DspMath::clamp ((envelope - k.thrGain) / std::max (2.0f * k.thrGain, 1.0e-6f), 0.0f, 1.0f);
        const auto target = releaseTarget (level, k);
        const auto start = ! inRelease;

        if (start)
        {
            releaseTime = 0.0f;
            releaseSamples = 0;
            releaseStartLevel = envelope;
        }

        auto candidateCoefficient = k.releaseCandidate;

        if (behaviour.linkedClassic)
        {
            if (start)
                releaseReference = level + linkedClassicReferenceShare * (envelope - level);

            if (k.rf > 1.0e-6f)
            {
                const auto tauC = ((DspMath::clamp (envelope / k.thrGain, 0.0f, 1.0f) * 0.14999998f + 0.85f) * k.rf
                                   + (1.0f - k.rf)) * k.tauR;
                candidateCoefficient = candidateCoefficientCache.get (DspMath::onePoleCoefficient, tauC, k.sampleRate);
            }
        }

        const auto candidate = level + (envelope - level) * candidateCoefficient;
        const auto stepped = releaseStep (s, target, candidate, start && ! behaviour.linkedClassic, f,
                                          behaviour, k, shape);
        envelope = releaseShoulders (target, stepped, k);

        releaseTime += k.secondsPerSample;
        ++releaseSamples;
        inRelease = true;
    }

    // The release clock is the only value left to repair: the shoulders leave the envelope between the
    // target and the last envelope, the release step leaves its reference between the target and 64
    // and its bump within +-64, and the phase's start level is an envelope already repaired.
    releaseTime = DspMath::clampFinite (releaseTime, 0.0f, 60.0f, 0.0f);
    return envelope;
}

forcedinline float EnvelopeFollower::attackStep (float level, float s, float rms, float o, const DetectorConstants& k,
                                    const DetectorShape& shape) noexcept
{
    const auto tgt = attackLevelShare * level + attackRmsShare * rms;
    const auto rise = tgt - envelope;
    const auto prog = rise / std::max (tgt, 1.0e-6f);

    density = DspMath::clampFinite (std::max (k.density * density, DspMath::clamp (prog, 0.0f, 1.0f)), 0.0f, 1.0f, 0.0f);

    if (! inAttack)
        attackHold = k.attackHoldSamples;

    const auto p = DspMath::clamp (prog, 0.0f, 1.0f);
    const auto coef = DspMath::clamp ((0.3f * k.fastAttack + 0.7f * k.slowAttack) * p + (1.0f - p) * k.fastAttack,
                             1.0e-5f, 0.99999f);
    const auto e = s >= 0.0f ? 1.0f + shape.attackAsym : std::max (1.0f - shape.attackAsym, minAttackExponent);
    const auto tgt2 = tgt + (1.0f + attackOvershootGrowth * o) * attackOvershoot * std::max (rise, 0.0f);

    inAttack = true;
    return DspMath::clampFinite (tgt2 + (envelope - tgt2) * attackPowerCache.get (powerOf, coef, e), 0.0f, maxLevel, envelope);
}

forcedinline float EnvelopeFollower::releaseTarget (float level, const DetectorConstants& k) const noexcept
{
    const auto ff = DspMath::clamp ((envelope - k.thrGain) / std::max (2.0f * k.thrGain, 1.0e-9f), 0.0f, 1.0f);
    const auto raise = DspMath::clamp ((0.8f * 0.85f + 0.15f) * ff, 0.0f, 3.0f);
    const auto t = level + raise * 0.05f * std::max (slowMemory - level, 0.0f)
                   + 0.04f * std::max (peakMemory - level, 0.0f);

    return t < level ? level : std::min (std::max (envelope, level), t);
}

forcedinline float EnvelopeFollower::releaseStep (float s, float target, float cand, bool start, float f,
                                     const ReleaseBehaviour& behaviour, const DetectorConstants& k,
                                     const DetectorShape& shape) noexcept
{
    const auto q = DspMath::clamp (behaviour.q0 + 0.4f, 0.001f, 0.999f);
    const auto d = envelope - target;
    const auto dpos = std::max (d, 0.0f);

    if (start)
    {
        releaseReference = target + d * q;
        releaseBump = releaseBumpStart * dpos;
    }

    const auto r = DspMath::clamp (envelope / k.thrGain, 0.0f, 1.0f);
    const auto E = 1.0f + densityEffect * density + overThresholdEffect * f;
    const auto levelScale = (0.7f + 0.3f * r) * k.rf + (1.0f - k.rf);
    const auto s1 = std::max (1.0f / E, 0.3f) * levelScale;
    const auto a = s >= 0.0f ? 1.04f : 0.96f;

    const auto tau1 = std::max ({ k.tauR * behaviour.k1 * s1 * a, fastReleaseMin, 1.0e-5f });
    const auto c1 = std::max (fastReleaseCache.get (DspMath::onePoleCoefficient, tau1, k.sampleRate), k.fastReleaseFloor);

    const auto p = DspMath::smoothstep (DspMath::clamp (dpos / std::max (releaseReference - target, 1.0e-9f), 0.0f, 1.0f));

    // E stays within 1..1.57 (density and f are within 0..1), so 1/E is above 0.3 and E x s1 is the level
    // scale alone: the slow time constant does not wait for the division.
    const auto tau2 = std::max ({ slowReleaseScale * behaviour.k2 * k.tauR * levelScale * a, slowReleaseMin, 1.0e-5f });
    const auto c2 = std::max (slowReleaseCache.get (DspMath::onePoleCoefficient, tau2, k.sampleRate), k.slowReleaseFloor);

    // Near the top of the release (p near 1) the slow coefficient dominates, near the target the fast one.
    const auto g = logisticCache.get (logistic, p - 0.5f);

    releaseBump *= k.releaseBump;

    const auto nxt = std::max (target, target + d * ((1.0f - g) * c1 + g * c2) + releaseBump);
    const auto z = DspMath::clamp (releaseHoldBack * (1.0f - p), 0.0f, maxReleaseHoldBack);
    const auto out = cand + ((1.0f - z) * nxt + z * envelope - cand) * shape.releaseShapeBlend;

    releaseReference = DspMath::clampFinite (releaseReference, target, maxLevel, target);
    releaseBump = DspMath::clampFinite (releaseBump, -maxLevel, maxLevel, 0.0f);

    auto result = out;

    if (result < target)
        result = target;
    else if (result > envelope + releaseBump)
        result = envelope + releaseBump;

    return DspMath::clampFinite (result, 0.0f, maxLevel, envelope);
}

forcedinline float EnvelopeFollower::releaseShoulders (float target, float proposed, const DetectorConstants& k) const noexcept
{
    const auto span = std::max (releaseStartLevel - target, 0.0f);

    if (span <= 1.0e-7f)
        return DspMath::clampFinite (proposed, 0.0f, maxLevel, envelope);

    const auto t = releaseTime;
    const auto tailLength = std::max (tailTimeScale * k.tauR, 0.005f);
    const auto u = DspMath::clamp (t / std::max (tailLength + shoulder1Length + shoulder2Length, 1.0e-4f), 0.0f, 1.0f);
    auto v = proposed;

    // The tail replaces whatever the shoulders give, so a shoulder is evaluated only before the tail.
    if (u >= tailOnset)
        v = target + span * 1.8f * tailDepth * DspMath::unitPower (1.0f - (u - tailOnset) / 0.45f, tailExponent);
    else if (t < shoulder1Length)
        v = std::max (proposed, target + span * 1.8f * shoulder1Depth * k.shoulders->powerAt (releaseSamples, t));
    else if (t < shoulder1Length + shoulder2Length)
        v = std::max (proposed, target + span * 2.2f * shoulder2Depth * k.shoulders->powerAt (releaseSamples, t));

    if (! std::isfinite (v))
        v = envelope;

    // The target is a level (0 or more) and the envelope at most 64, so this is also within 0..64.
    return DspMath::clamp (v, target, envelope);
}
