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
    constexpr double attackHoldSeconds = 0.0005; // in double: the float nearest 0.0005 would round ties up

    constexpr float softKneeDb = 6.0f, hardKneeDb = 0.001f;

    // Levels well above threshold get extra depth (ReleaseShape, Vintage), negative half-waves more still.
    constexpr float firstSplitBelowThresholdDb = 18.0f, secondSplitBelowThresholdDb = 6.0f;
    constexpr float splitFadeDb = 12.0f;
    constexpr float maxReductionDb = 60.0f;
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
    numChannels = channels;
    smallestGain = { 1.0f, 1.0f };

    // The constants follow from these alone, and a host block rarely changes them.
    const BlockInputs inputs { sr, p.thresholdDb, p.attackMs, p.releaseMs, p.ratioIndex(), p.softKnee, p.vintage };

    if (inputs == lastInputs)
        return;

    lastInputs = inputs;
    auto& k = constants;
    k.sampleRate = sr;
    k.secondsPerSample = 1.0f / sr;
    k.shoulders = &shoulderTable;

    k.thrDb = p.thresholdDb;
    k.thrGain = std::max (1.0e-12f, thresholdGain.get (DspMath::dbToGain, k.thrDb));
    k.ratio = std::max (ParamIds::ratioValues[(size_t) p.ratioIndex()], 1.01f);
    k.kneeWidthDb = p.softKnee ? std::max (softKneeDb, 0.1f) : hardKneeDb;
    // With a margin far above float rounding, so the curve itself would also give no reduction there.
    k.belowKneeLevel = kneeStartGain.get (DspMath::dbToGain, k.thrDb - 0.5f * k.kneeWidthDb) * 0.9999f;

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
}

void Detector::processChunk (const float* u0, const float* u1, float* g0, float* g1, int n,
                             const ChunkControls& controls) noexcept
{
    for (int i = 0; i < n; ++i)
        link[(size_t) i] = clamp (controls.link.at (controls.offset + i), 0.0f, 1.0f);

    // The link is a straight line across the block, so each topology runs over one unbroken stretch.
    linkedStretch = stretchWhere (n, [this] (int i) { return link[(size_t) i] > notLinked; });
    dualMonoStretch = stretchWhere (n, [this] (int i) { return link[(size_t) i] < fullyLinked; });
    prepareShapes (controls, n);

    if (numChannels >= 2 && linkedStretch == Stretch { 0, n } && dualMonoStretch.first == dualMonoStretch.second)
    {
        runLinkedWithGains (u0, u1, g0, g1, controls);
        return;
    }

    // Only the topologies the link asks for run; both run only while it moves.
    if (linkedStretch.first < linkedStretch.second)
        runLinkedDetector (u0, u1, controls, [] (int, float) {});

    if (dualMonoStretch.first < dualMonoStretch.second)
        runDualMonoDetector (u0, u1, controls);

    computeGains (u0, u1, g0, g1, n);
}

void Detector::runLinkedWithGains (const float* u0, const float* u1, float* g0, float* g1, const ChunkControls& controls) noexcept
{
    // A gain within gainFloor..1 is its own mean exactly (doubling and halving it does not round), so
    // only the first sample needs the average of both channels' previous gains.
    auto previous = clampFinite ((previousGain[0] + previousGain[1]) * 0.5f, gainFloor, 1.0f, gainFloor);
    auto smallest0 = smallestGain[0], smallest1 = smallestGain[1];

    // Each sample's gain right after its envelope: the gain smoother's chain runs in the shadow of
    // the envelope's.
    runLinkedDetector (u0, u1, controls, [&] (int i, float envelope)
    {
        const auto level = clamp (DspMath::finiteOr (envelope, constants.thrGain), 0.0f, maxLevel);

        // The louder channel's sign matters only for a level above the knee.
        const auto target = level < constants.belowKneeLevel
                                ? 1.0f
                                : computeStaticGain (levelToDb (level), std::abs (u0[i]) >= std::abs (u1[i]) ? u0[i] : u1[i], shapeAt (i));
        const auto g = smoothGain (target, previous, previous);
        previous = g;
        g0[i] = g1[i] = g;

        // g lies within gainFloor..1, so it is its own meter reading.
        smallest0 = std::min (smallest0, g);
        smallest1 = std::min (smallest1, g);
    });

    previousGain = { previous, previous };
    smallestGain = { smallest0, smallest1 };
}

void Detector::computeGains (const float* u0, const float* u1, float* g0, float* g1, int n) noexcept
{
    // Levels to static gains: no memory, so every sample of the chunk is independent.
    for (int i = 0; i < n; ++i)
    {
        const auto j = (size_t) i;
        const auto l = link[j];
        std::array<float, 2> levels;

        if (l >= fullyLinked)
            levels = { linkedEnvelope[j], linkedEnvelope[j] };
        else if (l <= notLinked)
            levels = { channelEnvelope[0][j], numChannels >= 2 ? channelEnvelope[1][j] : channelEnvelope[0][j] };
        else
            for (size_t k = 0; k < 2; ++k)
            {
                const auto dual = channelEnvelope[numChannels >= 2 ? k : 0][j];
                levels[k] = dual + (linkedEnvelope[j] - dual) * l;
            }

        for (auto& level : levels)
            level = clamp (DspMath::finiteOr (level, constants.thrGain), 0.0f, maxLevel);

        if (numChannels >= 2 && l >= fullyLinked)
        {
            const auto u = std::abs (u0[i]) >= std::abs (u1[i]) ? u0[i] : u1[i];
            staticGain[0][j] = staticGainOf (levels[0], u, i);
        }
        else
        {
            staticGain[0][j] = staticGainOf (levels[0], u0[i], i);

            if (numChannels >= 2)
                staticGain[1][j] = staticGainOf (levels[1], u1[i], i);
        }
    }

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
            const auto g = smoothGain (staticGain[0][j], previous, previous);
            previous0 = previous1 = g;
            sameGains = true;
            g0[i] = g1[i] = g;
        }
        else
        {
            previous0 = smoothGain (staticGain[0][j], previous0, clampFinite (previous0, gainFloor, 1.0f, gainFloor));

            if (numChannels >= 2)
                previous1 = smoothGain (staticGain[1][j], previous1, clampFinite (previous1, gainFloor, 1.0f, gainFloor));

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
                        || ! std::all_of (releaseShape, releaseShape + n, [&] (float v) { return v == releaseShape[0]; });

    // While neither control moves, every sample of the chunk has the first sample's shape.
    shapeStride = moving ? 1 : 0;

    for (int i = 0; i < (moving ? n : 1); ++i)
        shapes[(size_t) i] = DetectorShape::from (releaseShape[i], controls.vintage.at (controls.offset + i));
}

SidechainFilters::Amounts Detector::sidechainAmounts (const ChunkControls& controls, int i) const noexcept
{
    return { controls.highPass.at (controls.offset + i), controls.lowPass.at (controls.offset + i),
             controls.highPass.isRamping(), controls.lowPass.isRamping() };
}

float Detector::smoothGain (float target, float previous, float fallback) const noexcept
{
    const auto gNew = std::isfinite (target) ? clamp (target, gainFloor, 1.0f) : fallback;
    const auto coef = previous > gNew ? constants.gainAttack : constants.gainRelease;
    return clampFinite ((1.0f - coef) * gNew + coef * previous, gainFloor, 1.0f, gNew);
}

float Detector::staticGainOf (float level, float u, int sample) const noexcept
{
    // Most of the time a level sits under the knee: no reduction, without the logarithm or the shape.
    return level < constants.belowKneeLevel ? 1.0f : computeStaticGain (levelToDb (level), u, shapeAt (sample));
}

float Detector::levelToDb (float level) const noexcept
{
    const auto db = std::max (PreciseMath::gainToDecibels (std::max (level, 1.0e-12f)), DspMath::silenceDb);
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

    return reduction > 0.0f ? PreciseMath::decibelsToGain (-reduction) : 1.0f;
}

template <int c>
void Detector::filterSidechain (SidechainFilters::Topology& topology, const std::array<const float*, 2>& u,
                                const ChunkControls& controls, int begin, int end) noexcept
{
    SidechainFilters::Stretch<c> filters (topology);

    for (int i = begin; i < end; ++i)
        filters.process (ChannelPair::load<c> (u[0], u[1], i), sidechainAmounts (controls, i))
            .template store<c> (filtered[0].data(), filtered[1].data(), i);
}

template <typename EnvelopeSink>
void Detector::runLinkedDetector (const float* u0, const float* u1, const ChunkControls& controls, EnvelopeSink&& sink) noexcept
{
    auto& detector = detectors[0];
    const auto [begin, end] = linkedStretch;

    // Sidechain, RMS and saturation first: they do not depend on the envelope (the envelope step reads
    // the running RMS as it was at its own sample, so that is kept per sample).
    if (sidechain.isActive (controls.highPass, controls.lowPass))
    {
        filterSidechain<2> (sidechain.linked, { u0, u1 }, controls, begin, end);
        u0 = filtered[0].data();
        u1 = filtered[1].data();
    }

    auto averaged = begin;

    const auto averageUpTo = [&] (int limit)
    {
        for (; averaged < limit; ++averaged)
        {
            const auto i = averaged;
            const auto f0 = u0[i], f1 = u1[i];
            const auto s = std::abs (f0) >= std::abs (f1) ? f0 : f1;
            linkedSign[(size_t) i] = s;
            linkedRectified[(size_t) i] = detector.rectifyAndAverage (std::max (std::abs (f0), std::abs (f1)), s, constants);
            linkedMeanSquare[(size_t) i] = detector.meanSquare;
        }
    };

    // The mean square's recurrence runs a stretch ahead of the saturation, in its shadow; the saturation
    // takes several groups of four samples at a time, so that their chains of operations overlap.
    constexpr int stride = 16;
    averageUpTo (std::min (begin + stride, end));

    for (int i = begin; i < end; i += stride)
    {
        averageUpTo (std::min (i + 2 * stride, end));
        EnvelopeFollower::saturate (linkedRectified.data(), linkedMeanSquare.data(), linkedRms.data(), linkedLevel.data(),
                                    i, std::min (i + stride, end));
    }

    detector.rmsState = linkedRms[(size_t) end - 1];

    const auto& behaviour = constants.vintage ? EnvelopeFollower::linkedVintage : EnvelopeFollower::linkedClassic;

    // The peak hold's short recurrence runs in the shadow of the envelope's long one. The follower is
    // a local copy for the loop: its memories then stay in registers, where the compiler cannot prove
    // that the chunk's stores leave them alone.
    auto follower = detector;

    for (int i = begin; i < end; ++i)
    {
        const auto level = follower.holdLevel (linkedLevel[(size_t) i], linkedRectified[(size_t) i], constants);
        const auto envelope = follower.follow (level, linkedSign[(size_t) i], linkedRms[(size_t) i],
                                               constants, shapeAt (i), behaviour);
        linkedEnvelope[(size_t) i] = envelope;
        sink (i, envelope);
    }

    detector = follower;
}

void Detector::runDualMonoDetector (const float* u0, const float* u1, const ChunkControls& controls) noexcept
{
    std::array<const float*, 2> u { u0, u1 };
    const auto channels = (size_t) std::min (numChannels, 2);
    const auto [begin, end] = dualMonoStretch;

    if (sidechain.isActive (controls.highPass, controls.lowPass))
    {
        withChannelCount ((int) channels, [&] (auto c)
        {
            filterSidechain<decltype (c)::value> (sidechain.dualMono, u, controls, begin, end);
        });
        u = { filtered[0].data(), filtered[1].data() };
    }

    // The channels' detectors are independent: running them side by side lets their work overlap.
    for (int i = begin; i < end; ++i)
    {
        const auto j = (size_t) i;

        for (size_t k = 0; k < channels; ++k)
        {
            const auto f = u[k][i];
            channelSign[k][j] = f;
            channelRectified[k][j] = detectors[k + 1].rectifyAndAverage (std::abs (f), f, constants);
            channelMeanSquare[k][j] = detectors[k + 1].meanSquare;
        }
    }

    for (size_t k = 0; k < channels; ++k)
    {
        EnvelopeFollower::saturate (channelRectified[k].data(), channelMeanSquare[k].data(), channelRms[k].data(),
                                    channelLevel[k].data(), begin, end);
        detectors[k + 1].rmsState = channelRms[k][(size_t) end - 1];
    }

    const auto& behaviour = constants.vintage ? EnvelopeFollower::dualMonoVintage : EnvelopeFollower::dualMonoClassic;

    // As in the linked detector, the peak holds run beside the envelope steps, on local copies of the
    // followers (see runLinkedDetector).
    std::array<EnvelopeFollower, 2> followers { detectors[1], detectors[2] };

    for (int i = begin; i < end; ++i)
    {
        const auto j = (size_t) i;
        const auto& shape = shapeAt (i);

        for (size_t k = 0; k < channels; ++k)
        {
            auto& follower = followers[k];
            const auto level = follower.holdLevel (channelLevel[k][j], channelRectified[k][j], constants);
            channelEnvelope[k][j] = follower.follow (level, channelSign[k][j], channelRms[k][j], constants, shape, behaviour);
        }
    }

    for (size_t k = 0; k < channels; ++k)
        detectors[k + 1] = followers[k];
}
