#pragma once

#include <algorithm>
#include <atomic>
#include <cmath>

/** Where the engine reads the host parameters: the parameter tree's raw values, fetched once by the
    processor, in this order.
*/
struct ParameterSources
{
    const std::atomic<float>* bypass = nullptr;
    const std::atomic<float>* inputGain = nullptr;
    const std::atomic<float>* outputGain = nullptr;
    const std::atomic<float>* attack = nullptr;
    const std::atomic<float>* release = nullptr;
    const std::atomic<float>* releaseShape = nullptr;
    const std::atomic<float>* mix = nullptr;
    const std::atomic<float>* threshold = nullptr;
    const std::atomic<float>* ratio = nullptr;
    const std::atomic<float>* kneeType = nullptr;
    const std::atomic<float>* dualMono = nullptr;
    const std::atomic<float>* sidechainHpf = nullptr;
    const std::atomic<float>* sidechainLpf = nullptr;
    const std::atomic<float>* inputTransformer = nullptr;
    const std::atomic<float>* outputTransformer = nullptr;
    const std::atomic<float>* mode = nullptr;
    const std::atomic<float>* safeLimiterMode = nullptr;
    const std::atomic<float>* evenSaturation = nullptr;
    const std::atomic<float>* oddSaturation = nullptr;
};

/** The host parameters as one sub-block sees them: read once, with plain loads, so a change made
    meanwhile on another thread takes effect from the next sub-block on.
*/
struct ParameterSnapshot
{
    bool bypass = false;
    float inputGainDb = 0.0f, outputGainDb = 0.0f;
    float attackMs = 25.0f, releaseMs = 100.0f;
    float releaseShape = 0.0f, mix = 1.0f;
    float thresholdDb = -10.0f;
    float ratioChoice = 2.0f;
    bool softKnee = true, dualMono = false;
    float sidechainHpfIndex = 0.0f;
    bool sidechainLpf = false, inputTransformer = true, outputTransformer = true, vintage = false;
    int limiterMode = 1;
    float evenSaturation = 0.0f, oddSaturation = 0.0f;

    /** Every field equal (a NaN never is). */
    bool operator== (const ParameterSnapshot& o) const noexcept
    {
        return bypass == o.bypass && inputGainDb == o.inputGainDb && outputGainDb == o.outputGainDb
               && attackMs == o.attackMs && releaseMs == o.releaseMs && releaseShape == o.releaseShape && mix == o.mix
               && thresholdDb == o.thresholdDb && ratioChoice == o.ratioChoice && softKnee == o.softKnee
               && dualMono == o.dualMono && sidechainHpfIndex == o.sidechainHpfIndex && sidechainLpf == o.sidechainLpf
               && inputTransformer == o.inputTransformer && outputTransformer == o.outputTransformer
               && vintage == o.vintage && limiterMode == o.limiterMode && evenSaturation == o.evenSaturation
               && oddSaturation == o.oddSaturation;
    }

    /** The ratio choice truncated and clamped to 0..7: the index into the ratio table. */
    int ratioIndex() const noexcept { return std::clamp ((int) ratioChoice, 0, 7); }

    /** The "SMASH" ratio (index 7) also engages the SMASH colour stage. */
    bool smash() const noexcept { return (int) ratioChoice >= 7; }

    /** The sidechain high-pass row: the index rounded (ties to even) and limited to 0..241, 0 = off. */
    int sidechainHpfRow() const noexcept
    {
        return std::clamp ((int) std::nearbyint (sidechainHpfIndex), 0, 241);
    }

    /** Reads every source once; a missing source keeps its layout default. */
    static ParameterSnapshot read (const ParameterSources& sources) noexcept
    {
        ParameterSnapshot s;
        const auto load = [] (const std::atomic<float>* source, float fallback) noexcept
        {
            return source != nullptr ? source->load (std::memory_order_relaxed) : fallback;
        };
        const auto isOn = [&load] (const std::atomic<float>* source, bool fallback) noexcept
        {
            return load (source, fallback ? 1.0f : 0.0f) > 0.5f;
        };

        s.bypass = isOn (sources.bypass, s.bypass);
        s.inputGainDb = load (sources.inputGain, s.inputGainDb);
        s.outputGainDb = load (sources.outputGain, s.outputGainDb);
        s.attackMs = load (sources.attack, s.attackMs);
        s.releaseMs = load (sources.release, s.releaseMs);
        s.releaseShape = load (sources.releaseShape, s.releaseShape);
        s.mix = load (sources.mix, s.mix);
        s.thresholdDb = load (sources.threshold, s.thresholdDb);
        s.ratioChoice = load (sources.ratio, s.ratioChoice);
        s.softKnee = isOn (sources.kneeType, s.softKnee);
        s.dualMono = isOn (sources.dualMono, s.dualMono);
        s.sidechainHpfIndex = load (sources.sidechainHpf, s.sidechainHpfIndex);
        s.sidechainLpf = isOn (sources.sidechainLpf, s.sidechainLpf);
        s.inputTransformer = isOn (sources.inputTransformer, s.inputTransformer);
        s.outputTransformer = isOn (sources.outputTransformer, s.outputTransformer);
        s.vintage = isOn (sources.mode, s.vintage);
        s.limiterMode = (int) load (sources.safeLimiterMode, (float) s.limiterMode);
        s.evenSaturation = load (sources.evenSaturation, s.evenSaturation);
        s.oddSaturation = load (sources.oddSaturation, s.oddSaturation);
        return s;
    }
};
