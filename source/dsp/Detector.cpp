#include "Detector.h"

#include "DetectorKernel.h"
#include "processor/ParameterIds.h"

#include <algorithm>
#include <cmath>
#include <emmintrin.h>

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
    constexpr double attackHoldSeconds = 0.0005; // in double: the float nearest 0.0005 would round ties up

    constexpr float softKneeDb = 6.0f, hardKneeDb = 0.001f;

    /** How one topology in one mode releases: its row of the release table. */
    struct ReleaseRow
    {
        float q0, k1, k2;
        bool linkedClassic; // its own reference at the phase start and a level-dependent candidate
    };

    constexpr ReleaseRow linkedClassicRow { 0.05f, 0.35f, 2.2f, true };
    constexpr ReleaseRow linkedVintageRow { 0.0f, 0.85f, 1.6f, false };
    constexpr ReleaseRow dualMonoClassicRow { 0.05f, 0.85f, 1.6f, false };
    constexpr ReleaseRow dualMonoVintageRow { 0.05f, 0.7f, 1.8f, false };

    constexpr float fastReleaseMin = 0.01f, slowReleaseMin = 0.012f, slowReleaseScale = 1.2f;
    constexpr float positiveReleaseAsymmetry = 1.04f, negativeReleaseAsymmetry = 0.96f;

    // The steepness K of the release's logistic blend.
    constexpr float releaseBlendSteepness = 22.0f - (0.8f - 0.01f) * 21.85f / 5.99f; // 19.118

    // The release tail lasts T = 1.4827 tauR (at least 5 ms) after both shoulders.
    constexpr float tailTimeScale = (1.2f - 0.05f) * 19.65f / 19.95f + 0.35f;

    /** Fills lane of the release lanes from a row of the release table. */
    void setReleaseRow (DetectorConstants& k, size_t lane, const ReleaseRow& row) noexcept
    {
        auto& lanes = k.releaseLanes;
        const auto fastKey = [&] (float a) { return -1.0f / (k.tauR * row.k1 * a * k.sampleRate); };
        const auto slowKey = [&] (float a) { return -1.0f / (slowReleaseScale * row.k2 * k.tauR * a * k.sampleRate); };
        lanes.fastPositive[lane] = fastKey (positiveReleaseAsymmetry);
        lanes.fastNegative[lane] = fastKey (negativeReleaseAsymmetry);
        lanes.slowPositive[lane] = slowKey (positiveReleaseAsymmetry);
        lanes.slowNegative[lane] = slowKey (negativeReleaseAsymmetry);
        lanes.referenceShare[lane] = clamp (row.q0 + 0.4f, 0.001f, 0.999f);
        lanes.linkedClassic[lane] = row.linkedClassic ? 1.0f : 0.0f;
    }

}

Detector::Detector()
{
    // The blend as the release step forms it: g = 1 / (1 + e^(-K (p - 0.5))), p the smoothstep of x.
    releaseBlend.fit ([] (double x)
    {
        const auto p = (3.0 - 2.0 * x) * x * x;
        return 1.0 / (1.0 + std::exp (-(double) releaseBlendSteepness * (p - 0.5)));
    });
}

void Detector::prepare (float sampleRate, int sidechainHpfRow, bool linked)
{
    sidechain.prepare (sampleRate, sidechainHpfRow);
    shoulderTable.prepare (1.0f / sampleRate);
    lastInputs = {};
    resetMemories();
    detectorLinked = linked;
}

void Detector::resetMemories() noexcept
{
    memories.reset();
    previousGain = { 1.0f, 1.0f };
}

void Detector::setLinked (bool shouldBeLinked) noexcept
{
    if (shouldBeLinked == detectorLinked)
        return;

    constexpr auto linked = (size_t) DetectorMemories::linked, left = (size_t) DetectorMemories::firstChannel, right = left + 1;

    for (auto field : { &DetectorMemories::envelope, &DetectorMemories::slowMemory, &DetectorMemories::peakMemory })
    {
        auto& lanes = memories.*field;

        if (shouldBeLinked)
            lanes[linked] = std::max (lanes[left], lanes[right]);
        else
            lanes[left] = lanes[right] = lanes[linked];
    }

    memories.forgetReleasePhases();
    detectorLinked = shouldBeLinked;
}

void Detector::beginBlock (const ParameterSnapshot& p, ExpCache& cache, float sr, int channels) noexcept
{
    numChannels = channels;
    restartGainRecord();

    // The constants follow from these alone, and a host block rarely changes them.
    const BlockInputs inputs { sr, p.thresholdDb, p.attackMs, p.releaseMs, p.ratioIndex(), p.softKnee, p.vintage };

    if (inputs == lastInputs)
        return;

    lastInputs = inputs;
    auto& k = constants;
    k.sampleRate = sr;
    k.secondsPerSample = 1.0f / sr;
    k.shoulders = &shoulderTable;
    k.releaseBlend = &releaseBlend;

    k.thrDb = p.thresholdDb;
    k.thrGain = std::max (1.0e-12f, thresholdGain.get (DspMath::dbToGain, k.thrDb));
    k.ratio = std::max (ParamIds::ratioValues[(size_t) p.ratioIndex()], 1.01f);
    k.kneeWidthDb = p.softKnee ? std::max (softKneeDb, 0.1f) : hardKneeDb;
    // With a margin far above float rounding, so the curve itself would also give no reduction there.
    k.belowKneeLevel = kneeStartGain.get (DspMath::dbToGain, k.thrDb - 0.5f * k.kneeWidthDb) * 0.9999f;
    k.levelRatioScale = 1.0f / k.thrGain;
    k.overThresholdScale = 1.0f / std::max (k.thrGain, 1.0e-6f);
    k.releaseOverThresholdScale = 1.0f / std::max (2.0f * k.thrGain, 1.0e-6f);
    k.targetOverThresholdScale = 1.0f / std::max (2.0f * k.thrGain, 1.0e-9f);

    k.tauA = std::max (std::max (p.attackMs * 0.001f, 1.0e-5f) / attackTimeDivisor, 1.0e-6f);
    k.tauR = std::max (std::max (p.releaseMs * 0.001f, 0.001f) / releaseTimeDivisor, 1.0e-6f);
    k.rf = clamp ((p.releaseMs - 50.0f) / 450.0f, 0.0f, 1.0f);
    k.vintage = p.vintage;
    k.attackHoldSamples = (int) std::nearbyint (attackHoldSeconds * (double) sr);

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
    k.mixedAttack = 0.3f * k.fastAttack + 0.7f * k.slowAttack;


    setReleaseRow (k, DetectorMemories::linked, k.vintage ? linkedVintageRow : linkedClassicRow);

    for (size_t lane = DetectorMemories::firstChannel; lane < (size_t) DetectorMemories::numLanes; ++lane)
        setReleaseRow (k, lane, k.vintage ? dualMonoVintageRow : dualMonoClassicRow);

    k.fastReleaseFloorKey = -1.0f / (std::max (fastReleaseMin, 1.0e-5f) * sr);
    k.slowReleaseFloorKey = -1.0f / (std::max (slowReleaseMin, 1.0e-5f) * sr);
    k.candidateKey = -1.0f / (k.tauR * sr);
    const auto tailLength = std::max (tailTimeScale * k.tauR, 0.005f);
    k.tailClockScale = 1.0f / std::max (tailLength + ReleaseShoulderTable::firstLength + ReleaseShoulderTable::secondLength, 1.0e-4f);
}

void Detector::processChunk (const float* u0, const float* u1, float* g0, float* g1, int n,
                             const ChunkControls& controls) noexcept
{
    // The link is a straight line across the block, so each topology runs over one unbroken stretch:
    // every sample's or none, while the link holds still.
    const auto linkedAt = [this] (int i) { return link[(size_t) i] > notLinked; };
    const auto dualMonoAt = [this] (int i) { return link[(size_t) i] < fullyLinked; };

    if (controls.link.isRamping())
    {
        for (int i = 0; i < n; ++i)
            link[(size_t) i] = clamp (controls.link.at (controls.offset + i), 0.0f, 1.0f);

        linkedStretch = stretchWhere (n, linkedAt);
        dualMonoStretch = stretchWhere (n, dualMonoAt);
    }
    else
    {
        std::fill (link.begin(), link.begin() + n, clamp (controls.link.at (controls.offset), 0.0f, 1.0f));
        const auto everySample = [n] (bool holds) { return holds ? Stretch { 0, n } : Stretch { n, n }; };
        linkedStretch = everySample (n > 0 && linkedAt (0));
        dualMonoStretch = everySample (n > 0 && dualMonoAt (0));
    }
    prepareShapes (controls, n);

    const auto inStretch = [] (const Stretch& s, int i) { return s.first <= i && i < s.second; };
    const auto channels = std::min (numChannels, 2);
    std::array<const float*, 2> linkedInput { u0, u1 }, dualMonoInput { u0, u1 };

    // Only the topologies the link asks for run; both run only while it moves.
    if (sidechain.isActive (controls.highPass, controls.lowPass))
    {
        if (linkedStretch.first < linkedStretch.second)
        {
            filterSidechain<2> (sidechain.linked, linkedInput, controls, linkedStretch.first, linkedStretch.second, linkedFiltered);
            linkedInput = { linkedFiltered[0].data(), linkedFiltered[1].data() };
        }

        if (dualMonoStretch.first < dualMonoStretch.second)
        {
            withChannelCount (channels, [&] (auto c)
            {
                filterSidechain<decltype (c)::value> (sidechain.dualMono, dualMonoInput, controls, dualMonoStretch.first,
                                                      dualMonoStretch.second, dualMonoFiltered);
            });
            dualMonoInput = { dualMonoFiltered[0].data(), dualMonoFiltered[1].data() };
        }
    }

    // Each follower's sidechain sample: the louder channel's for the linked detector.
    constexpr auto linked = DetectorMemories::linked, left = DetectorMemories::firstChannel, right = left + 1;
    const auto rightRuns = channels >= 2;

    for (int i = linkedStretch.first; i < linkedStretch.second; ++i)
    {
        const auto f0 = linkedInput[0][i], f1 = linkedInput[1][i];
        laneRows[linked].input[(size_t) i] = std::abs (f0) >= std::abs (f1) ? f0 : f1;
    }

    std::copy (dualMonoInput[0] + dualMonoStretch.first, dualMonoInput[0] + dualMonoStretch.second,
               laneRows[left].input.begin() + dualMonoStretch.first);

    if (rightRuns)
        std::copy (dualMonoInput[1] + dualMonoStretch.first, dualMonoInput[1] + dualMonoStretch.second,
                   laneRows[right].input.begin() + dualMonoStretch.first);

    // Each follower's level detector runs over its whole stretch first: nothing in it waits for the
    // envelope.
    const size_t dualMonoLanes[] { left, right };

    if (linkedStretch.first < linkedStretch.second)
        DetectorKernel::detectLevels (memories, constants, shapeRows, laneRows, &linked, 1, linkedStretch.first, linkedStretch.second);

    if (dualMonoStretch.first < dualMonoStretch.second)
        DetectorKernel::detectLevels (memories, constants, shapeRows, laneRows, dualMonoLanes, rightRuns ? 2 : 1,
                                      dualMonoStretch.first, dualMonoStretch.second);

    // Then the envelopes, in runs of samples where the same followers run: at most three runs, as the
    // link moves one way.
    const int bounds[] { linkedStretch.first, linkedStretch.second, dualMonoStretch.first, dualMonoStretch.second };

    for (int begin = 0; begin < n;)
    {
        auto end = n;

        for (const auto b : bounds)
            if (b > begin && b < end)
                end = b;

        const auto dualMonoRuns = inStretch (dualMonoStretch, begin);
        DetectorKernel::followEnvelopes (memories, constants, shapeRows, laneRows,
                                         { inStretch (linkedStretch, begin), dualMonoRuns, dualMonoRuns && rightRuns, false },
                                         begin, end);
        begin = end;
    }

    computeGains (u0, u1, g0, g1, n);
}

void Detector::computeGains (const float* u0, const float* u1, float* g0, float* g1, int n) noexcept
{
    if (numChannels >= 2 && linkedStretch == Stretch { 0, n } && dualMonoStretch.first == dualMonoStretch.second)
    {
        computeLinkedGains (u0, u1, g0, g1, n);
        return;
    }

    if (numChannels >= 2 && dualMonoStretch == Stretch { 0, n } && linkedStretch.first == linkedStretch.second)
    {
        computeDualMonoGains (u0, u1, g0, g1, n);
        return;
    }

    // Each channel's level, and the pre-gain sample whose sign the curve takes: one level and the
    // louder channel's sample for both while fully linked.
    const auto stereo = numChannels >= 2;
    auto bothChannels = false;

    for (int i = 0; i < n; ++i)
    {
        const auto j = (size_t) i;
        const auto l = link[j];
        const auto linkedEnvelope = laneRows[DetectorMemories::linked].envelope[j];
        const auto channelEnvelope = [&] (size_t k) { return laneRows[DetectorMemories::firstChannel + (stereo ? k : 0)].envelope[j]; };
        std::array<float, 2> levels;

        if (l >= fullyLinked)
            levels = { linkedEnvelope, linkedEnvelope };
        else if (l <= notLinked)
            levels = { channelEnvelope (0), channelEnvelope (1) };
        else
            for (size_t k = 0; k < 2; ++k)
                levels[k] = channelEnvelope (k) + (linkedEnvelope - channelEnvelope (k)) * l;

        for (size_t k = 0; k < 2; ++k)
            gainLevels[k][j] = clamp (DspMath::finiteOr (levels[k], constants.thrGain), 0.0f, maxLevel);

        const auto linkedSample = stereo && l >= fullyLinked;
        gainInputs[0][j] = linkedSample && std::abs (u1[i]) > std::abs (u0[i]) ? u1[i] : u0[i];
        gainInputs[1][j] = stereo ? u1[i] : u0[i];
        bothChannels = bothChannels || (stereo && ! linkedSample);
    }

    // Levels to static gains: no memory, so every sample of the chunk is independent.
    DetectorKernel::staticGains (constants, shapeRows, gainLevels[0], gainInputs[0], targetGains[0], 0, n);

    if (bothChannels)
        DetectorKernel::staticGains (constants, shapeRows, gainLevels[1], gainInputs[1], targetGains[1], 0, n);

    // The gain smoother. Its state and the meter's record stay in locals: the output pointers could alias the members, which
    // would otherwise make every sample reload it from memory.
    auto previous0 = previousGain[0], previous1 = previousGain[1];
    auto smallest0 = smallestGain[0], smallest1 = smallestGain[1];
    // Set once a linked sample has given both channels one gain: such a gain is its own mean exactly,
    // so the next linked sample may skip the averaging and its clamp.
    auto sameGains = false;

    for (int i = 0; i < n; ++i)
    {
        const auto j = (size_t) i;

        if (numChannels >= 2 && link[j] >= fullyLinked)
        {
            const auto previous = sameGains ? previous0
                                            : clampFinite ((previous0 + previous1) * 0.5f, gainFloor, 1.0f, gainFloor);
            const auto g = smoothGain (targetGains[0][j], previous, previous);
            previous0 = previous1 = g;
            sameGains = true;
            g0[i] = g1[i] = g;
        }
        else
        {
            previous0 = smoothGain (targetGains[0][j], previous0, clampFinite (previous0, gainFloor, 1.0f, gainFloor));

            if (numChannels >= 2)
                previous1 = smoothGain (targetGains[1][j], previous1, clampFinite (previous1, gainFloor, 1.0f, gainFloor));

            sameGains = false;
            g0[i] = previous0;
            g1[i] = numChannels >= 2 ? previous1 : g0[i];
        }

        smallest0 = std::min (smallest0, std::max (1.0e-12f, std::min (g0[i], 1.0f)));
        smallest1 = std::min (smallest1, std::max (1.0e-12f, std::min (g1[i], 1.0f)));
    }

    previousGain = { previous0, previous1 };
    smallestGain = { smallest0, smallest1 };
}

template <typename Predicate>
Detector::Stretch Detector::stretchWhere (int n, Predicate&& holds) noexcept
{
    int begin = 0, end = n;

    while (begin < end && ! holds (begin))
        ++begin;

    while (end > begin && ! holds (end - 1))
        --end;

    return { begin, end };
}

void Detector::prepareShapes (const ChunkControls& controls, int n) noexcept
{
    const auto* releaseShape = controls.releaseShape;
    const auto moving = controls.vintage.isRamping()
                        || (! controls.releaseShapeHeld
                            && ! std::all_of (releaseShape, releaseShape + n, [&] (float v) { return v == releaseShape[0]; }));

    const auto setRows = [this] (int i, const DetectorShape& shape)
    {
        const auto j = (size_t) i;
        shapeRows.attackAsym[j] = shape.attackAsym;
        shapeRows.releaseShapeBlend[j] = shape.releaseShapeBlend;
        shapeRows.curveSplit[j] = shape.curveSplit;
        shapeRows.curveAsym[j] = shape.curveAsym;
    };

    if (moving)
    {
        for (int i = 0; i < n; ++i)
            setRows (i, DetectorShape::from (releaseShape[i], controls.vintage.at (controls.offset + i)));

        rowsHoldOneShape = false;
    }
    else
    {
        // A shape that holds still fills the rows once, for every chunk that keeps it.
        const auto shape = DetectorShape::from (releaseShape[0], controls.vintage.at (controls.offset));

        if (! rowsHoldOneShape || ! (shape == heldShape))
        {
            for (int i = 0; i < maxChunk; ++i)
                setRows (i, shape);

            heldShape = shape;
            rowsHoldOneShape = true;
        }

        // The attack's powers come from their curve where it holds them.
        attackPowers.fit (constants.fastAttack, constants.mixedAttack, shape.attackAsym);
    }

    constants.attackPowers = ! moving && attackPowers.isValid() ? &attackPowers : nullptr;
}

SidechainFilters::Amounts Detector::sidechainAmounts (const ChunkControls& controls, int i) const noexcept
{
    return { controls.highPass.at (controls.offset + i), controls.lowPass.at (controls.offset + i),
             controls.highPass.isRamping(), controls.lowPass.isRamping() };
}

void Detector::computeLinkedGains (const float* u0, const float* u1, float* g0, float* g1, int n) noexcept
{
    // One level for both channels, and the louder channel's pre-gain sample; the linked envelope is
    // always within 0..64.
    for (int i = 0; i < n; ++i)
        gainInputs[0][(size_t) i] = std::abs (u1[i]) > std::abs (u0[i]) ? u1[i] : u0[i];

    DetectorKernel::staticGains (constants, shapeRows, laneRows[DetectorMemories::linked].envelope, gainInputs[0], targetGains[0], 0, n);

    // The gain smoother from the mean of both channels' previous gains: within gainFloor..1 a gain is
    // its own mean exactly, so that changes nothing while they were linked already. The static gains
    // are 1e-3 or more, so a gain needs no repair, and as a blend of two gains within gainFloor..1 it
    // is its own meter reading.
    auto previous = clampFinite ((previousGain[0] + previousGain[1]) * 0.5f, gainFloor, 1.0f, gainFloor);
    auto smallest = 1.0f;
    prepareGainSteps (0, n);

    for (int i = 0; i < n; ++i)
    {
        previous = smoothGainStep (0, i, previous);
        g0[i] = g1[i] = previous;
        smallest = std::min (smallest, previous);
    }

    previousGain = { previous, previous };
    smallestGain = { std::min (smallestGain[0], smallest), std::min (smallestGain[1], smallest) };
}

void Detector::computeDualMonoGains (const float* u0, const float* u1, float* g0, float* g1, int n) noexcept
{
    // Each channel's envelope and pre-gain sample (both finite, the envelopes within 0..64), each
    // channel's smoother on its own, both side by side. As in computeLinkedGains, the gains need no
    // repair and are their own meter readings.
    std::copy (u0, u0 + n, gainInputs[0].begin());
    std::copy (u1, u1 + n, gainInputs[1].begin());

    for (size_t k = 0; k < 2; ++k)
        DetectorKernel::staticGains (constants, shapeRows, laneRows[DetectorMemories::firstChannel + k].envelope, gainInputs[k],
                                     targetGains[k], 0, n);

    auto previous0 = clampFinite (previousGain[0], gainFloor, 1.0f, gainFloor), previous1 = clampFinite (previousGain[1], gainFloor, 1.0f, gainFloor);
    auto smallest0 = 1.0f, smallest1 = 1.0f;
    prepareGainSteps (0, n);
    prepareGainSteps (1, n);

    for (int i = 0; i < n; ++i)
    {
        g0[i] = previous0 = smoothGainStep (0, i, previous0);
        g1[i] = previous1 = smoothGainStep (1, i, previous1);
        smallest0 = std::min (smallest0, previous0);
        smallest1 = std::min (smallest1, previous1);
    }

    previousGain = { previous0, previous1 };
    smallestGain = { std::min (smallestGain[0], smallest0), std::min (smallestGain[1], smallest1) };
}

void Detector::prepareGainSteps (size_t k, int n) noexcept
{
    const auto attackShare = 1.0f - constants.gainAttack, releaseShare = 1.0f - constants.gainRelease;
    auto* targets = targetGains[k].data();
    auto* attacks = attackSteps[k].data();
    auto* releases = releaseSteps[k].data();

    // Four samples at a time, each lane as clamp: the limits take a NaN through, as std::max and std::min do.
    const auto floor = _mm_set1_ps (gainFloor), one = _mm_set1_ps (1.0f);
    const auto attackShares = _mm_set1_ps (attackShare), releaseShares = _mm_set1_ps (releaseShare);
    int i = 0;

    for (; i + 4 <= n; i += 4)
    {
        const auto gNew = _mm_min_ps (one, _mm_max_ps (floor, _mm_loadu_ps (targets + i)));
        _mm_storeu_ps (targets + i, gNew);
        _mm_storeu_ps (attacks + i, _mm_mul_ps (attackShares, gNew));
        _mm_storeu_ps (releases + i, _mm_mul_ps (releaseShares, gNew));
    }

    for (; i < n; ++i)
    {
        const auto gNew = clamp (targets[i], gainFloor, 1.0f);
        targets[i] = gNew;
        attacks[i] = attackShare * gNew;
        releases[i] = releaseShare * gNew;
    }
}

float Detector::smoothGain (float target, float previous, float fallback) const noexcept
{
    const auto gNew = std::isfinite (target) ? clamp (target, gainFloor, 1.0f) : fallback;
    const auto coef = previous > gNew ? constants.gainAttack : constants.gainRelease;
    return clampFinite ((1.0f - coef) * gNew + coef * previous, gainFloor, 1.0f, gNew);
}

float Detector::staticGain (float level, float u, const DetectorShape& shape) const noexcept
{
    DetectorKernel::ShapeRows shapes {};
    shapes.curveSplit[0] = shape.curveSplit;
    shapes.curveAsym[0] = shape.curveAsym;
    DetectorKernel::Row levels {}, inputs {}, gains {};
    levels[0] = level;
    inputs[0] = u;
    DetectorKernel::staticGains (constants, shapes, levels, inputs, gains, 0, 1);
    return gains[0];
}

template <int c>
void Detector::filterSidechain (SidechainFilters::Topology& topology, const std::array<const float*, 2>& u,
                                const ChunkControls& controls, int begin, int end, std::array<ChunkArray, 2>& filtered) noexcept
{
    SidechainFilters::Stretch<c> filters (topology);
    const auto run = [&] (auto amountsAt)
    {
        for (int i = begin; i < end; ++i)
            filters.process (ChannelPair::load<c> (u[0], u[1], i), amountsAt (i)).template store<c> (filtered[0].data(), filtered[1].data(), i);
    };

    // Amounts that hold still have the first sample's values throughout.
    if (controls.highPass.isRamping() || controls.lowPass.isRamping())
        run ([&] (int i) { return sidechainAmounts (controls, i); });
    else
        run ([held = sidechainAmounts (controls, begin)] (int) { return held; });
}
