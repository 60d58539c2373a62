#pragma once

#include "AttackPowerCurve.h"
#include "DetectorMemories.h"
#include "DspMath.h"
#include "PiecewisePolynomial.h"
#include "ReleaseShoulderTable.h"

/** The release's logistic blend g between its two speeds as a function of x = dpos / (releaseReference
    - target) within 0..1 (the blend of its smoothstep p): 64 pieces of degree 5.
*/
using ReleaseBlend = PiecewisePolynomial<64, 6>;

/** The detector's constants for one sub-block: threshold, ratio, knee, time constants and the one-pole
    coefficients derived from them (taken from the exponential cache).
*/
struct DetectorConstants
{
    float sampleRate = 44100.0f, secondsPerSample = 1.0f / 44100.0f;
    float thrDb = -10.0f, thrGain = 0.31622776f;
    float ratio = 4.0f, kneeWidthDb = 6.0f;
    /** The reciprocals of thrGain and of its floored multiples that the envelope divides by. */
    float levelRatioScale = 3.1622777f, overThresholdScale = 3.1622777f, releaseOverThresholdScale = 1.5811388f,
          targetOverThresholdScale = 1.5811388f;
    /** Levels below this linear value lie clearly under the knee: their static gain is exactly 1. */
    float belowKneeLevel = 0.0f;
    float tauA = 0.0064f, tauR = 0.015f, rf = 0.0f;
    bool vintage = false;
    int attackHoldSamples = 22;
    const ReleaseShoulderTable* shoulders = nullptr; // for this sample rate
    const ReleaseBlend* releaseBlend = nullptr;
    const AttackPowerCurve* attackPowers = nullptr;  // for this chunk's shape

    float releaseCandidate = 0.0f; // c1
    float fastReleaseFloor = 0.0f; // c2
    float slowReleaseFloor = 0.0f; // c3
    float rms = 0.0f;              // c4
    float levelMemory = 0.0f;      // c5
    float density = 0.0f;          // c6
    float slowMemory = 0.0f;       // c7
    float peakMemory = 0.0f;       // c8
    float releaseBump = 0.0f;      // c9
    float fastAttack = 0.0f;       // c10
    float slowAttack = 0.0f;       // c11
    float mixedAttack = 0.0f;      // 0.3 c10 + 0.7 c11
    float gainAttack = 0.0f;       // c12 (cAtk)
    float gainRelease = 0.0f;      // c13 (cRel)

    /** The rows of the release table for each detector lane (0 linked, 1 and 2 dual mono), and the
        time constants of the release as the keys -1 / (time constant in samples) of their one-poles.
    */
    struct ReleaseLanes
    {
        // The fast and slow keys for a level scale and E of 1, for samples of 0 or more and for
        // negative ones (the release's asymmetry a).
        alignas (16) DetectorMemories::Lanes fastPositive {}, fastNegative {}, slowPositive {}, slowNegative {};
        alignas (16) DetectorMemories::Lanes referenceShare {}; // q
        alignas (16) DetectorMemories::Lanes linkedClassic {};  // 1 where the row is the linked Classic one
    };

    ReleaseLanes releaseLanes;
    float fastReleaseFloorKey = 0.0f, slowReleaseFloorKey = 0.0f; // of the 10 ms and 12 ms minimums
    float candidateKey = 0.0f;                                    // of tauR
    float tailClockScale = 1.0f;                                  // 1 / max (T + L1 + L2, 1e-4)
};

/** The ReleaseShape and Vintage controls' effect on the detector, for one sample. */
struct DetectorShape
{
    float attackAsym = 0.2f, releaseShapeBlend = 1.0f, curveSplit = 1.0f, curveAsym = 1.0f;

    bool operator== (const DetectorShape& o) const noexcept
    {
        return attackAsym == o.attackAsym && releaseShapeBlend == o.releaseShapeBlend && curveSplit == o.curveSplit && curveAsym == o.curveAsym;
    }

    static DetectorShape from (float releaseShape, float vintageAmount) noexcept
    {
        using DspMath::clamp;
        const auto rs = releaseShape;
        return { clamp (0.2f * rs + 0.2f, 0.0f, 0.6f),
                 clamp (1.0f - 0.8f * rs, 0.0f, 2.0f),
                 clamp (rs + 1.0f + 0.1f * vintageAmount, 0.0f, 6.0f),
                 clamp (0.20000005f * rs + 1.0f, 0.0f, 6.0f) };
    }
};
