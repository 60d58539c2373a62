#pragma once

#include "DetectorConstants.h"

/** One level detector with its envelope: the linked detector, or one channel of the dual-mono pair.

    detectLevel turns a rectified sidechain sample into a level (asymmetric rectifier, short RMS, fixed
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

    float detectLevel (float magnitude, float signedSample, const DetectorConstants& k) noexcept;

    /** One envelope step towards level; returns the new envelope. rms is the running RMS as
        detectLevel left it for the same sample (the attack aims between level and RMS).
    */
    float follow (float level, float signedSample, float rms, const DetectorConstants& k,
                  const DetectorShape& shape, const ReleaseBehaviour& behaviour) noexcept;

    float envelope = 0.0f;
    float slowMemory = 0.0f, peakMemory = 0.0f;

    // The rest is internal state, public for the topology change and for tests.
    float releaseReference = 0.0f;
    bool inRelease = false;
    float rmsState = 0.0f, levelMemory = 0.0f, density = 0.0f;
    float releaseBump = 0.0f, releaseTime = 0.0f, releaseStartLevel = 0.0f;
    int attackHold = 0;
    bool inAttack = false;

private:
    float attackStep (float level, float signedSample, float rms, float overThreshold,
                      const DetectorConstants& k, const DetectorShape& shape) noexcept;
    float releaseTarget (float level, const DetectorConstants& k) const noexcept;
    float releaseStep (float signedSample, float target, float candidate, bool start, float f,
                       const ReleaseBehaviour& behaviour, const DetectorConstants& k,
                       const DetectorShape& shape) noexcept;
    float releaseShoulders (float target, float proposed, const DetectorConstants& k) const noexcept;
};
