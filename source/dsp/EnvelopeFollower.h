#pragma once

#include "DetectorConstants.h"
#include "LastResultCache.h"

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
        using PreciseMath::divide;
        const auto b = finiteOr (divide (rms * rmsWeight + rectified * peakWeight, blendNormaliser), 0.0f);
        const auto b1 = std::max (b, 1.0e-6f);
        const auto b2 = finiteOr (b1 + (divide (PreciseMath::tanh (b1 * saturationDrive), inverseDrive) - b1)
                                           * saturationAmount,
                                  b);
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
    // Reciprocals of the blend's sum of weights and of the drive, for PreciseMath::divide.
    static inline const double blendNormaliser = 1.0 / (double) (peakWeight + rmsWeight);
    static constexpr double inverseDrive = 1.0 / (double) saturationDrive;
    static constexpr float levelMemoryShare = 0.25f;

    float attackStep (float level, float signedSample, float rms, float overThreshold,
                      const DetectorConstants& k, const DetectorShape& shape) noexcept;
    float releaseTarget (float level, const DetectorConstants& k) const noexcept;
    float releaseStep (float signedSample, float target, float candidate, bool start, float f,
                       const ReleaseBehaviour& behaviour, const DetectorConstants& k,
                       const DetectorShape& shape) noexcept;
    float releaseShoulders (float target, float proposed, const DetectorConstants& k) const noexcept;
};
