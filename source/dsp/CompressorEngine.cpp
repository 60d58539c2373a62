#include "CompressorEngine.h"

#include "DspMath.h"
#include "SmashStage.h"

#include <algorithm>
#include <cmath>

using DspMath::clamp;

namespace
{
    constexpr float dcBlockerHz = 15.0f, dcBlockerQ = 0.707f;
    constexpr float inactive = 1.0e-6f;

    // The chain's gains multiply to well under 1e5, so from this input level on nothing overflows.
    constexpr float maxInputMagnitude = 1.0e30f;

    bool isFadedOut (const juce::SmoothedValue<float>& smoother) noexcept
    {
        return smoother.getCurrentValue() <= inactive && smoother.getTargetValue() <= inactive && ! smoother.isSmoothing();
    }
}

void CompressorEngine::prepare (double newSampleRate, int maximumBlockSize, int numOutputChannels)
{
    sampleRate = newSampleRate;
    const auto sr = (float) newSampleRate;

    maxSubBlockSamples = std::max ({ maximumBlockSize, minSubBlockSamples, 1 });
    scratchBuffer.setSize (std::max (numOutputChannels, 0), maxSubBlockSamples, false, false, true);

    const auto p = ParameterSnapshot::read (parameterSources);
    const auto linked = numOutputChannels == 2 && ! p.dualMono;

    detector.prepare (sr, p.sidechainHpfRow(), linked);
    inputTransformer.prepare (newSampleRate);
    outputTransformer.prepare (newSampleRate);
    vintageColour.prepare (newSampleRate);
    push.prepare (newSampleRate);
    glow.prepare (newSampleRate);
    dcBlocker.setStage (0, juce::dsp::IIR::Coefficients<float>::makeHighPass (newSampleRate, dcBlockerHz, dcBlockerQ));

    drift.prepare (newSampleRate);
    limiter.prepare (p.limiterMode, sr);
    smoothers.prepare (newSampleRate, p, linked, limiter.getReleaseCoefficient());
}

MeterReading CompressorEngine::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto n = (int) block.getNumSamples();
    const auto c = std::min ((int) block.getNumChannels(), 2);

    if (n < 1 || c < 1 || scratchBuffer.getNumChannels() < c || scratchBuffer.getNumSamples() < n)
        return MeterReading::ofUntouchedBlock (block);

    const auto p = ParameterSnapshot::read (parameterSources);
    const auto sr = (float) sampleRate;
    const auto hpfRow = p.sidechainHpfRow();
    const auto onOff = [] (bool on) { return on ? 1.0f : 0.0f; };

    smoothers.inputGain.setTargetValue (DspMath::dbToGain (p.inputGainDb));
    smoothers.outputGain.setTargetValue (DspMath::dbToGain (p.outputGainDb));
    smoothers.inputTransformer.setTargetValue (onOff (p.inputTransformer));
    smoothers.outputTransformer.setTargetValue (onOff (p.outputTransformer));
    smoothers.vintage.setTargetValue (onOff (p.vintage));
    smoothers.releaseShape.setTargetValue (clamp (p.releaseShape, 0.0f, 1.0f));
    smoothers.sidechainHpf.setTargetValue (onOff (hpfRow > 0));
    smoothers.sidechainLpf.setTargetValue (onOff (p.sidechainLpf));

    detector.selectSidechainCutoff (hpfRow);

    const auto linked = ! p.dualMono && c == 2;
    smoothers.stereoLink.setTargetValue (onOff (linked));
    detector.setLinked (linked);

    smoothers.limiter.setTargetValue (onOff (p.limiterMode != 0));
    limiter.selectMode (p.limiterMode);

    if (p.bypass)
    {
        smoothers.mix.setTargetValue (0.0f);
        drift.holdAtUnity();
    }
    else
    {
        smoothers.mix.setTargetValue (clamp (p.mix, 0.0f, 1.0f));
    }

    smoothers.push.setTargetValue (clamp (p.evenSaturation / 100.0f, 0.0f, 1.0f));
    smoothers.glow.setTargetValue (GlowSaturator::targetForPercent (p.oddSaturation));
    smoothers.smash.setTargetValue (onOff (p.smash()));

    detector.beginBlock (p, expCache, sr, c);

    if (limiter.refreshReleaseCoefficient (sr))
        smoothers.limiterRelease.setTargetValue (limiter.getReleaseCoefficient());

    if (p.bypass && isFadedOut (smoothers.mix))
        return processBypassed (block);

    auto reading = processChain (block, p, linked);

    if (p.limiterMode == 0 && limiter.getActiveMode() != 0 && isFadedOut (smoothers.limiter))
        limiter.forgetMode();

    return reading;
}

MeterReading CompressorEngine::processBypassed (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto n = (int) block.getNumSamples();
    smoothers.skip (n);
    drift.skip (n);

    limiter.resetGains();
    detector.resetMemories();

    return MeterReading::ofUntouchedBlock (block);
}

MeterReading CompressorEngine::processChain (const juce::dsp::AudioBlock<float>& block,
                                             const ParameterSnapshot& p, bool linked) noexcept
{
    const auto n = (int) block.getNumSamples();
    const auto c = std::min ((int) block.getNumChannels(), 2);

    std::array<float*, 2> out {};
    std::array<const float*, 2> dry {};

    // The dry copy for the mix. A non-finite input sample enters the chain as silence, and an absurdly
    // large one is limited: one NaN or overflow would otherwise stay in every filter's state and
    // silence the output for good.
    for (int k = 0; k < c; ++k)
    {
        out[(size_t) k] = block.getChannelPointer ((size_t) k);
        auto* copy = scratchBuffer.getWritePointer (k);

        for (int i = 0; i < n; ++i)
        {
            const auto x = out[(size_t) k][i];
            copy[i] = std::isfinite (x) ? clamp (x, -maxInputMagnitude, maxInputMagnitude) : 0.0f;
        }

        dry[(size_t) k] = copy;
    }

    // Switch-like controls move linearly across the block; the others are smoothed per sample.
    const auto inputTransformerRamp = BlockRamp::take (smoothers.inputTransformer, n);
    const auto outputTransformerRamp = BlockRamp::take (smoothers.outputTransformer, n);
    const auto vintageRamp = BlockRamp::take (smoothers.vintage, n);
    const auto sidechainHpfRamp = BlockRamp::take (smoothers.sidechainHpf, n);
    const auto sidechainLpfRamp = BlockRamp::take (smoothers.sidechainLpf, n);
    const auto linkRamp = BlockRamp::take (smoothers.stereoLink, n);
    const auto limiterRamp = BlockRamp::take (smoothers.limiter, n);
    const auto limiterReleaseRamp = BlockRamp::take (smoothers.limiterRelease, n);
    const auto mixRamp = BlockRamp::take (smoothers.mix, n);

    // Block statics, recomputed per sample only while their control ramps.
    const auto pushAmount = smoothers.push.getCurrentValue();
    const auto glowAmount = smoothers.glow.getCurrentValue();
    const auto pushRamping = smoothers.push.isSmoothing();
    const auto glowRamping = smoothers.glow.isSmoothing();
    const auto smashRamping = smoothers.smash.isSmoothing();
    const auto vintageMoving = vintageRamp.isRamping();

    auto pushStatics = PushSaturator::statics (pushAmount, expCache.decibelsToGain (ExpCache::pushMakeup,
                                                                                    PushSaturator::makeupDb (pushAmount)));
    auto glowStatics = GlowSaturator::statics (glowAmount, expCache.decibelsToGain (ExpCache::glowMakeup,
                                                                                    GlowSaturator::makeupDb (glowAmount)));
    auto vintageMakeup = VintageColour::makeup (vintageRamp.first);
    auto smashMakeup = SmashStage::makeup (smoothers.smash.getCurrentValue());

    const auto limiterActive = limiter.getActiveMode() != 0;
    Detector::SampleControls controls;
    controls.sidechain.highPassRamping = sidechainHpfRamp.isRamping();
    controls.sidechain.lowPassRamping = sidechainLpfRamp.isRamping();

    for (int i = 0; i < n; ++i)
    {
        if (! p.bypass)
            drift.advance (linked);

        const auto inGain = smoothers.inputGain.getNextValue();
        const auto outGain = smoothers.outputGain.getNextValue();
        const auto P = smoothers.push.getNextValue();
        const auto G = smoothers.glow.getNextValue();
        const auto S = smoothers.smash.getNextValue();
        controls.releaseShape = smoothers.releaseShape.getNextValue();

        const auto T1 = inputTransformerRamp.at (i);
        const auto T2 = outputTransformerRamp.at (i);
        const auto M = vintageRamp.at (i);
        const auto L = limiterRamp.at (i);
        const auto limiterRelease = limiterReleaseRamp.at (i);
        controls.vintage = M;
        controls.link = linkRamp.at (i);
        controls.sidechain.highPass = sidechainHpfRamp.at (i);
        controls.sidechain.lowPass = sidechainLpfRamp.at (i);

        if (pushRamping)
            pushStatics = PushSaturator::statics (P, DspMath::dbToGain (PushSaturator::makeupDb (P)));
        if (glowRamping)
            glowStatics = GlowSaturator::statics (G, DspMath::dbToGain (GlowSaturator::makeupDb (G)));
        if (vintageMoving)
            vintageMakeup = VintageColour::makeup (M);
        if (smashRamping)
            smashMakeup = SmashStage::makeup (S);

        std::array<float, 2> u {};

        for (int k = 0; k < c; ++k)
        {
            auto x = inGain * dry[(size_t) k][i] * drift.getNextValue (k);

            if (T1 > inactive)
                x = inputTransformer.processSample (k, x, T1);

            if (M > inactive)
                x = VintageColour::firstStage (x, M);

            u[(size_t) k] = DspMath::minus3Db * x;
        }

        const auto gains = detector.processSample (u[0], c == 2 ? u[1] : u[0], controls);

        for (int k = 0; k < c; ++k)
        {
            const auto g = gains[(size_t) k];
            auto y = u[(size_t) k] * g;

            if (S > inactive)
                y = SmashStage::processSample (y, g, S, smashMakeup);

            if (M > inactive)
                y = vintageColour.secondStage (k, y, M);

            if (P > inactive)
                y = push.processSample (k, y, P, pushStatics);

            if (G > inactive)
                y = glow.processSample (k, y, G, M, glowStatics);

            if (T2 > inactive)
                y = outputTransformer.processSample (k, y, T2);

            y *= outGain;
            y = dcBlocker.processSample (k, y);

            if (limiterActive)
                y = limiter.processSample (k, y, limiterRelease, L, limiterRamp.isRamping());

            if (vintageMakeup != 1.0f)
                y *= vintageMakeup;

            out[(size_t) k][i] = y;
        }
    }

    MeterReading reading;

    for (int k = 0; k < c; ++k)
    {
        auto* wet = out[(size_t) k];
        const auto* dryChannel = dry[(size_t) k];
        auto peak = 0.0f;

        for (int i = 0; i < n; ++i)
        {
            const auto m = clamp (mixRamp.at (i), 0.0f, 1.0f);
            const auto mixed = dryChannel[i] + (wet[i] - dryChannel[i]) * m;
            wet[i] = mixed;
            peak = std::max (peak, std::abs (mixed));
        }

        reading.peak[(size_t) k] = peak;
    }

    if (c == 1)
        reading.peak[1] = reading.peak[0];

    reading.smallestGain = detector.getSmallestGains();
    return reading;
}
