#include "EnvelopeFollower.h"

#include "PreciseMathPairs.h"

#include <algorithm>
#include <cmath>
#include <limits>

using DspMath::clamp;
using DspMath::clampFinite;
using DspMath::finiteOr;

namespace
{
    // Attack: the target's mix of peak level and RMS, the overshoot and the coefficient blend.
    constexpr float attackLevelShare = 0.35f, attackRmsShare = 0.65f;
    constexpr float attackOvershoot = 0.03f;
    constexpr float attackOvershootGrowth = 0.8f * 0.35f;
    constexpr float minAttackExponent = 0.35f;

    // Release: raised target, two-speed release, bump and the logistic blend between the speeds.
    constexpr float linkedClassicReferenceShare = 0.45f;
    constexpr float releaseBumpStart = 0.01f;
    constexpr float densityEffect = 0.35f * 0.6f;
    constexpr float overThresholdEffect = 0.8f * 0.45f;
    constexpr float fastReleaseMin = 0.01f, slowReleaseMin = 0.012f;
    constexpr float slowReleaseScale = 1.2f;
    constexpr float logisticSteepness = 22.0f - (0.8f - 0.01f) * 21.85f / 5.99f; // 19.118
    constexpr float releaseHoldBack = 0.03f, maxReleaseHoldBack = 0.985f;

    // Release shoulders: two early humps and a late tail, shaped over the release time.
    constexpr float shoulder1Depth = (1.0f - 0.05f) / 11.95f;
    constexpr float shoulder2Depth = (1.0f - 0.05f) / 11.95f;
    constexpr float tailDepth = (1.5f - 0.05f) / 15.95f;
    constexpr float shoulder1Length = ReleaseShoulderTable::firstLength;  // 0.0504 s
    constexpr float shoulder2Length = ReleaseShoulderTable::secondLength; // 0.15075 s
    constexpr float tailTimeScale = (1.2f - 0.05f) * 19.65f / 19.95f + 0.35f; // x tauR
    constexpr float tailExponent = (1.5f - 0.05f) * 27.98f / 15.95f + 0.02f; // 2.5636
    constexpr float tailOnset = 0.55f;

    /** The logistic blend between the release's two speeds, for p - 0.5. */
    float logistic (float centred) noexcept { return 1.0f / (1.0f + PreciseMath::exp (-logisticSteepness * centred)); }
    float powerOf (float base, float exponent) noexcept { return PreciseMath::pow (base, exponent); }
}

void EnvelopeFollower::saturate (const float* rectified, const float* meanSquares, float* rms, float* saturated,
                                 int begin, int end) noexcept
{
    // Operation for operation the scalar saturate, in the lanes of SSE registers: the float steps on
    // four samples, the double steps on two pairs.
    const auto splat = [] (float v) { return _mm_set1_ps (v); };
    const auto finiteMask = [] (__m128 v) { return _mm_cmple_ps (_mm_andnot_ps (_mm_set1_ps (-0.0f), v), _mm_set1_ps (std::numeric_limits<float>::max())); };
    const auto select = [] (__m128 mask, __m128 a, __m128 b) { return _mm_or_ps (_mm_and_ps (mask, a), _mm_andnot_ps (mask, b)); };
    const auto inDouble = [] (__m128 v, auto&& f)
    {
        const auto low = f (_mm_cvtps_pd (v));
        const auto high = f (_mm_cvtps_pd (_mm_movehl_ps (v, v)));
        return _mm_movelh_ps (_mm_cvtpd_ps (low), _mm_cvtpd_ps (high));
    };
    const auto divide = [&] (__m128 v, double reciprocal)
    {
        return inDouble (v, [reciprocal] (__m128d x) { return _mm_mul_pd (x, _mm_set1_pd (reciprocal)); });
    };

    auto i = begin;

    for (; i + 4 <= end; i += 4)
    {
        const auto r = _mm_loadu_ps (rectified + i);
        const auto m = _mm_sqrt_ps (_mm_loadu_ps (meanSquares + i));
        _mm_storeu_ps (rms + i, m);

        auto b = divide (_mm_add_ps (_mm_mul_ps (m, splat (rmsWeight)), _mm_mul_ps (r, splat (peakWeight))), blendNormaliser);
        b = _mm_and_ps (finiteMask (b), b);
        const auto b1 = _mm_max_ps (splat (1.0e-6f), b); // std::max (b, 1e-6f)

        const auto x = _mm_mul_ps (b1, splat (saturationDrive));
        auto limited = select (_mm_cmpgt_ps (x, splat (20.0f)), splat (20.0f), select (_mm_cmplt_ps (x, splat (-20.0f)), splat (-20.0f), x));
        const auto tanh = inDouble (limited, [] (__m128d v)
        {
            const auto e = PreciseMathPairs::expm1 (_mm_mul_pd (_mm_set1_pd (2.0), v));
            return _mm_div_pd (e, _mm_add_pd (e, _mm_set1_pd (2.0)));
        });

        auto b2 = _mm_add_ps (b1, _mm_mul_ps (_mm_sub_ps (divide (tanh, inverseDrive), b1), splat (saturationAmount)));
        b2 = select (finiteMask (b2), b2, b);
        _mm_storeu_ps (saturated + i, _mm_max_ps (_mm_setzero_ps(), b2)); // std::max (b2, 0.0f)
    }

    for (; i < end; ++i)
    {
        rms[i] = std::sqrt (meanSquares[i]);
        saturated[i] = saturate (rectified[i], rms[i]);
    }
}

void EnvelopeFollower::forgetReleasePhase() noexcept
{
    releaseReference = 0.0f;
    inRelease = false;
    releaseTime = 0.0f;
    releaseSamples = 0;
    releaseStartLevel = 0.0f;
}

float EnvelopeFollower::follow (float level, float s, float rms, const DetectorConstants& k,
                                const DetectorShape& shape, const ReleaseBehaviour& behaviour) noexcept
{
    const auto holding = attackHold >= 1 && envelope >= level;

    if (envelope < level || holding)
    {
        slowMemory = clampFinite ((slowMemory - level) * k.slowMemory + level, 0.0f, maxLevel, level);
        peakMemory = clamp (level, 0.0f, maxLevel);

        if (holding)
        {
            --attackHold;
            envelope = clampFinite (std::max (envelope, level), 0.0f, maxLevel, level);
        }
        else
        {
            const auto overThreshold = clamp ((level - k.thrGain) / std::max (k.thrGain, 1.0e-6f), 0.0f, 1.0f);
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
        density = clampFinite (density * k.density, 0.0f, 1.0f, 0.0f);
        slowMemory = clampFinite ((slowMemory - level) * k.slowMemory + level, 0.0f, maxLevel, level);
        peakMemory = clampFinite (std::max (k.peakMemory * peakMemory, level), 0.0f, maxLevel, level);

        const auto f = clamp ((envelope - k.thrGain) / std::max (2.0f * k.thrGain, 1.0e-6f), 0.0f, 1.0f);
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
                const auto tauC = ((clamp (envelope / k.thrGain, 0.0f, 1.0f) * 0.14999998f + 0.85f) * k.rf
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
    releaseTime = clampFinite (releaseTime, 0.0f, 60.0f, 0.0f);
    return envelope;
}

float EnvelopeFollower::attackStep (float level, float s, float rms, float o, const DetectorConstants& k,
                                    const DetectorShape& shape) noexcept
{
    const auto tgt = attackLevelShare * level + attackRmsShare * rms;
    const auto rise = tgt - envelope;
    const auto prog = rise / std::max (tgt, 1.0e-6f);

    density = clampFinite (std::max (k.density * density, clamp (prog, 0.0f, 1.0f)), 0.0f, 1.0f, 0.0f);

    if (! inAttack)
        attackHold = k.attackHoldSamples;

    const auto p = clamp (prog, 0.0f, 1.0f);
    const auto coef = clamp ((0.3f * k.fastAttack + 0.7f * k.slowAttack) * p + (1.0f - p) * k.fastAttack,
                             1.0e-5f, 0.99999f);
    const auto e = s >= 0.0f ? 1.0f + shape.attackAsym : std::max (1.0f - shape.attackAsym, minAttackExponent);
    const auto tgt2 = tgt + (1.0f + attackOvershootGrowth * o) * attackOvershoot * std::max (rise, 0.0f);

    inAttack = true;
    return clampFinite (tgt2 + (envelope - tgt2) * attackPowerCache.get (powerOf, coef, e), 0.0f, maxLevel, envelope);
}

float EnvelopeFollower::releaseTarget (float level, const DetectorConstants& k) const noexcept
{
    const auto ff = clamp ((envelope - k.thrGain) / std::max (2.0f * k.thrGain, 1.0e-9f), 0.0f, 1.0f);
    const auto raise = clamp ((0.8f * 0.85f + 0.15f) * ff, 0.0f, 3.0f);
    const auto t = level + raise * 0.05f * std::max (slowMemory - level, 0.0f)
                   + 0.04f * std::max (peakMemory - level, 0.0f);

    return t < level ? level : std::min (std::max (envelope, level), t);
}

float EnvelopeFollower::releaseStep (float s, float target, float cand, bool start, float f,
                                     const ReleaseBehaviour& behaviour, const DetectorConstants& k,
                                     const DetectorShape& shape) noexcept
{
    const auto q = clamp (behaviour.q0 + 0.4f, 0.001f, 0.999f);
    const auto d = envelope - target;
    const auto dpos = std::max (d, 0.0f);

    if (start)
    {
        releaseReference = target + d * q;
        releaseBump = releaseBumpStart * dpos;
    }

    const auto r = clamp (envelope / k.thrGain, 0.0f, 1.0f);
    const auto E = 1.0f + densityEffect * density + overThresholdEffect * f;
    const auto levelScale = (0.7f + 0.3f * r) * k.rf + (1.0f - k.rf);
    const auto s1 = std::max (1.0f / E, 0.3f) * levelScale;
    const auto a = s >= 0.0f ? 1.04f : 0.96f;

    const auto tau1 = std::max ({ k.tauR * behaviour.k1 * s1 * a, fastReleaseMin, 1.0e-5f });
    const auto c1 = std::max (fastReleaseCache.get (DspMath::onePoleCoefficient, tau1, k.sampleRate), k.fastReleaseFloor);

    const auto p = DspMath::smoothstep (clamp (dpos / std::max (releaseReference - target, 1.0e-9f), 0.0f, 1.0f));

    // E stays within 1..1.57 (density and f are within 0..1), so 1/E is above 0.3 and E x s1 is the level
    // scale alone: the slow time constant does not wait for the division.
    const auto tau2 = std::max ({ slowReleaseScale * behaviour.k2 * k.tauR * levelScale * a, slowReleaseMin, 1.0e-5f });
    const auto c2 = std::max (slowReleaseCache.get (DspMath::onePoleCoefficient, tau2, k.sampleRate), k.slowReleaseFloor);

    // Near the top of the release (p near 1) the slow coefficient dominates, near the target the fast one.
    const auto g = logisticCache.get (logistic, p - 0.5f);

    releaseBump *= k.releaseBump;

    const auto nxt = std::max (target, target + d * ((1.0f - g) * c1 + g * c2) + releaseBump);
    const auto z = clamp (releaseHoldBack * (1.0f - p), 0.0f, maxReleaseHoldBack);
    const auto out = cand + ((1.0f - z) * nxt + z * envelope - cand) * shape.releaseShapeBlend;

    releaseReference = clampFinite (releaseReference, target, maxLevel, target);
    releaseBump = clampFinite (releaseBump, -maxLevel, maxLevel, 0.0f);

    auto result = out;

    if (result < target)
        result = target;
    else if (result > envelope + releaseBump)
        result = envelope + releaseBump;

    return clampFinite (result, 0.0f, maxLevel, envelope);
}

float EnvelopeFollower::releaseShoulders (float target, float proposed, const DetectorConstants& k) const noexcept
{
    const auto span = std::max (releaseStartLevel - target, 0.0f);

    if (span <= 1.0e-7f)
        return clampFinite (proposed, 0.0f, maxLevel, envelope);

    const auto t = releaseTime;
    const auto tailLength = std::max (tailTimeScale * k.tauR, 0.005f);
    const auto u = clamp (t / std::max (tailLength + shoulder1Length + shoulder2Length, 1.0e-4f), 0.0f, 1.0f);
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
    return clamp (v, target, envelope);
}
