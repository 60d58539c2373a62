#include "Detector.h"

#include "processor/ParameterIds.h"

#include <algorithm>
#include <cmath>

using DspMath::clamp;
using DspMath::clampFinite;

namespace
{
    constexpr float maxLevel = 64.0f;
    constexpr float fullyLinked = 0.999999f;
    constexpr float notLinked = 1.0e-6f;

    // The attack and release controls' times are the 10 %-90 % times of these one-poles.
    constexpr float attackTimeDivisor = 3.8897202f;
    constexpr float releaseTimeDivisor = 6.638352f;
    constexpr float attackHoldSeconds = 0.0005f;

    constexpr float softKneeDb = 6.0f, hardKneeDb = 0.001f;

    // Levels well above threshold get extra depth (ReleaseShape, Vintage), negative half-waves more still.
    constexpr float firstSplitBelowThresholdDb = 18.0f, secondSplitBelowThresholdDb = 6.0f;
    constexpr float splitFadeDb = 12.0f;
    constexpr float maxReductionDb = 60.0f;
}

void Detector::prepare (float sampleRate, int sidechainHpfRow, bool linked)
{
    sidechain.prepare (sampleRate, sidechainHpfRow);
    resetMemories();
    detectorLinked = linked;
}

void Detector::resetMemories() noexcept
{
    for (auto& detector : detectors)
        detector.reset();

    previousGain = { 1.0f, 1.0f };
}

void Detector::setLinked (bool shouldBeLinked) noexcept
{
    if (shouldBeLinked == detectorLinked)
        return;

    auto& linked = detectors[0];
    auto& left = detectors[1];
    auto& right = detectors[2];

    if (shouldBeLinked)
    {
        linked.envelope = std::max (left.envelope, right.envelope);
        linked.slowMemory = std::max (left.slowMemory, right.slowMemory);
        linked.peakMemory = std::max (left.peakMemory, right.peakMemory);
    }
    else
    {
        for (auto* channel : { &left, &right })
        {
            channel->envelope = linked.envelope;
            channel->slowMemory = linked.slowMemory;
            channel->peakMemory = linked.peakMemory;
        }
    }

    for (auto& detector : detectors)
        detector.forgetReleasePhase();

    detectorLinked = shouldBeLinked;
}

void Detector::beginBlock (const ParameterSnapshot& p, ExpCache& cache, float sr, int channels) noexcept
{
    auto& k = constants;
    k.sampleRate = sr;
    k.secondsPerSample = 1.0f / sr;

    k.thrDb = p.thresholdDb;
    k.thrGain = std::max (1.0e-12f, DspMath::dbToGain (k.thrDb));
    k.ratio = std::max (ParamIds::ratioValues[(size_t) p.ratioIndex()], 1.01f);
    k.kneeWidthDb = p.softKnee ? std::max (softKneeDb, 0.1f) : hardKneeDb;

    k.tauA = std::max (std::max (p.attackMs * 0.001f, 1.0e-5f) / attackTimeDivisor, 1.0e-6f);
    k.tauR = std::max (std::max (p.releaseMs * 0.001f, 0.001f) / releaseTimeDivisor, 1.0e-6f);
    k.rf = clamp ((p.releaseMs - 50.0f) / 450.0f, 0.0f, 1.0f);
    k.vintage = p.vintage;
    k.attackHoldSamples = (int) std::nearbyint (attackHoldSeconds * sr);

    k.releaseCandidate = cache.onePole (ExpCache::releaseCandidate, k.tauR, sr);
    k.fastReleaseFloor = cache.onePole (ExpCache::fastRelease, 0.01f, sr);
    k.slowReleaseFloor = cache.onePole (ExpCache::slowRelease, 0.012f, sr);
    k.rms = cache.onePole (ExpCache::rms, 0.0077551017f, sr);
    k.levelMemory = cache.onePole (ExpCache::levelMemory, 0.06475f, sr);
    k.density = cache.onePole (ExpCache::density, 0.1245f, sr);
    k.slowMemory = cache.onePole (ExpCache::slowMemory, 0.09f, sr);
    k.peakMemory = cache.onePole (ExpCache::peakMemory, 0.012f, sr);
    k.releaseBump = cache.onePole (ExpCache::releaseBump, 0.035f, sr);
    k.fastAttack = cache.onePole (ExpCache::fastAttack, std::max (0.18f * k.tauA, 1.0e-5f), sr);
    k.slowAttack = cache.onePole (ExpCache::slowAttack, std::max (3.3f * k.tauA, 1.0e-5f), sr);
    k.gainAttack = cache.onePole (ExpCache::gainAttack, std::max (k.tauA, 1.0e-6f), sr);
    k.gainRelease = cache.onePole (ExpCache::gainRelease, std::max (k.tauR, 1.0e-6f), sr);

    numChannels = channels;
    smallestGain = { 1.0f, 1.0f };
}

std::array<float, 2> Detector::processSample (float u0, float u1, const SampleControls& controls) noexcept
{
    const auto shape = DetectorShape::from (controls.releaseShape, controls.vintage);
    const auto link = clamp (controls.link, 0.0f, 1.0f);
    std::array<float, 2> levels;

    if (link >= fullyLinked)
    {
        levels[0] = levels[1] = runLinkedDetector (u0, u1, controls, shape);
    }
    else if (link <= notLinked)
    {
        levels = runDualMonoDetector (u0, u1, controls, shape);
    }
    else
    {
        const auto linked = runLinkedDetector (u0, u1, controls, shape);
        levels = runDualMonoDetector (u0, u1, controls, shape);

        for (auto& level : levels)
            level += (linked - level) * link;
    }

    for (auto& level : levels)
        level = clamp (DspMath::finiteOr (level, constants.thrGain), 0.0f, maxLevel);

    std::array<float, 2> gains;

    if (numChannels >= 2 && link >= fullyLinked)
    {
        const auto u = std::abs (u0) >= std::abs (u1) ? u0 : u1;
        const auto target = computeStaticGain (levelToDb (levels[0]), u, shape);
        const auto previous = clampFinite ((previousGain[0] + previousGain[1]) * 0.5f, gainFloor, 1.0f, gainFloor);
        const auto g = smoothGain (target, previous, previous);
        previousGain = { g, g };
        gains = { g, g };
    }
    else
    {
        const std::array<float, 2> u { u0, u1 };

        for (int k = 0; k < std::min (numChannels, 2); ++k)
        {
            const auto previous = previousGain[(size_t) k];
            const auto target = computeStaticGain (levelToDb (levels[(size_t) k]), u[(size_t) k], shape);
            const auto g = smoothGain (target, previous, clampFinite (previous, gainFloor, 1.0f, gainFloor));
            previousGain[(size_t) k] = g;
            gains[(size_t) k] = g;
        }

        if (numChannels < 2)
            gains[1] = gains[0];
    }

    for (size_t k = 0; k < 2; ++k)
        smallestGain[k] = std::min (smallestGain[k], std::max (1.0e-12f, std::min (gains[k], 1.0f)));

    return gains;
}

float Detector::smoothGain (float target, float previous, float fallback) const noexcept
{
    const auto gNew = std::isfinite (target) ? clamp (target, gainFloor, 1.0f) : fallback;
    const auto coef = previous > gNew ? constants.gainAttack : constants.gainRelease;
    return clampFinite ((1.0f - coef) * gNew + coef * previous, gainFloor, 1.0f, gNew);
}

float Detector::levelToDb (float level) const noexcept
{
    const auto db = std::max (20.0f * std::log10 (std::max (level, 1.0e-12f)), DspMath::silenceDb);
    return clamp (DspMath::finiteOr (db, constants.thrDb), -120.0f, 60.0f);
}

float Detector::computeStaticGain (float levelDb, float u, const DetectorShape& shape) const noexcept
{
    const auto& k = constants;
    const auto d = levelDb - k.thrDb;
    const auto R = k.ratio;
    const auto w = k.kneeWidthDb;

    auto reduction = 0.0f;

    if (d <= -w * 0.5f)
        reduction = 0.0f;
    else if (d >= w * 0.5f)
        reduction = levelDb - (d / R + k.thrDb);
    else // the knee's curvature is fixed at 1: a quadratic knee
        reduction = (1.0f - 1.0f / R) * DspMath::square (clamp ((d + w * 0.5f) / w, 0.0f, 1.0f)) * w * 0.5f;

    const auto split1 = k.thrDb - firstSplitBelowThresholdDb;
    const auto split2 = std::max (k.thrDb - secondSplitBelowThresholdDb, split1 + 0.25f);
    const auto f1 = clamp (std::max (levelDb - split1, 0.0f) / splitFadeDb, 0.0f, 1.0f);
    const auto f2 = clamp (std::max (levelDb - split2, 0.0f) / splitFadeDb, 0.0f, 1.0f);
    const auto A = u >= 0.0f ? 1.0f : shape.curveAsym;

    reduction *= ((shape.curveSplit - 1.0f) * f1 + 1.0f) * ((A - 1.0f) * f2 + 1.0f);
    reduction = clampFinite (reduction, 0.0f, maxReductionDb, maxReductionDb);

    return reduction > 0.0f ? std::pow (10.0f, -reduction * 0.05f) : 1.0f;
}

float Detector::runLinkedDetector (float u0, float u1, const SampleControls& controls, const DetectorShape& shape) noexcept
{
    const auto f0 = sidechain.process (sidechain.linked[0], u0, controls.sidechain);
    const auto f1 = sidechain.process (sidechain.linked[1], u1, controls.sidechain);
    const auto a = std::max (std::abs (f0), std::abs (f1));
    const auto s = std::abs (f0) >= std::abs (f1) ? f0 : f1;

    auto& detector = detectors[0];
    const auto level = detector.detectLevel (a, s, constants);
    return detector.follow (level, s, constants, shape,
                            constants.vintage ? EnvelopeFollower::linkedVintage : EnvelopeFollower::linkedClassic);
}

std::array<float, 2> Detector::runDualMonoDetector (float u0, float u1, const SampleControls& controls,
                                                    const DetectorShape& shape) noexcept
{
    const std::array<float, 2> u { u0, u1 };
    const auto& behaviour = constants.vintage ? EnvelopeFollower::dualMonoVintage : EnvelopeFollower::dualMonoClassic;
    std::array<float, 2> envelopes;

    for (int k = 0; k < std::min (numChannels, 2); ++k)
    {
        const auto f = sidechain.process (sidechain.dualMono[(size_t) k], u[(size_t) k], controls.sidechain);
        auto& detector = detectors[(size_t) k + 1];
        envelopes[(size_t) k] = detector.follow (detector.detectLevel (std::abs (f), f, constants), f,
                                                 constants, shape, behaviour);
    }

    if (numChannels < 2)
        envelopes[1] = envelopes[0];

    return envelopes;
}
