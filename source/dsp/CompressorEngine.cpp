#include "CompressorEngine.h"

#include "DspMath.h"
#include "ShaperKernels.h"
#include "SmashStage.h"

#include <algorithm>
#include <cmath>
#include <emmintrin.h>
#include <limits>

using DspMath::clamp;

namespace
{
    constexpr float dcBlockerHz = 15.0f, dcBlockerQ = 0.707f;
    constexpr float inactive = 1.0e-6f;

    // The chain's gains multiply to well under 1e5, so from this input level on nothing overflows.
    constexpr float maxInputMagnitude = 1.0e30f;

    /** copy[i] = in[i] limited to +-maxInputMagnitude, or 0 where it is infinite or NaN; four samples at a
        time, as the finiteness test is a comparison of the magnitude (false for NaN).
    */
    void copyFiniteLimited (const float* in, float* copy, int n) noexcept
    {
        const auto largest = _mm_set1_ps (std::numeric_limits<float>::max());
        const auto upper = _mm_set1_ps (maxInputMagnitude), lower = _mm_set1_ps (-maxInputMagnitude);
        const auto signBit = _mm_set1_ps (-0.0f);
        int i = 0;

        for (; i + 4 <= n; i += 4)
        {
            const auto x = _mm_loadu_ps (in + i);
            const auto finite = _mm_cmple_ps (_mm_andnot_ps (signBit, x), largest);
            _mm_storeu_ps (copy + i, _mm_and_ps (finite, _mm_max_ps (_mm_min_ps (x, upper), lower)));
        }

        for (; i < n; ++i)
            copy[i] = std::isfinite (in[i]) ? clamp (in[i], -maxInputMagnitude, maxInputMagnitude) : 0.0f;
    }

    bool isFadedOut (const LinearSmoother& smoother) noexcept
    {
        return smoother.getCurrentValue() <= inactive && smoother.getTargetValue() <= inactive && ! smoother.isSmoothing();
    }

    /** The samples of a chunk where a block-interpolated stage is active. The ramp is a straight line,
        so they form one unbroken stretch (possibly empty); a ramp that holds still has one value for
        every sample.
    */
    std::pair<int, int> activeStretch (const BlockRamp& amount, int offset, int length) noexcept
    {
        if (! amount.isRamping())
            return { 0, amount.at (offset) > inactive ? length : 0 };

        int begin = 0, end = length;

        while (begin < end && ! (amount.at (offset + begin) > inactive))
            ++begin;

        while (end > begin && ! (amount.at (offset + end - 1) > inactive))
            --end;

        return { begin, end };
    }

    /** Calls body with amountAt (i), the ramp's value at sample i of the chunk at offset. A ramp that
        holds still has one value for every sample, so the stage gets it as a constant.
    */
    template <typename Body>
    void withRampAt (const BlockRamp& ramp, int offset, Body&& body) noexcept
    {
        if (ramp.isRamping())
        {
            body ([&ramp, offset] (int i) { return ramp.at (offset + i); });
        }
        else
        {
            const auto held = ramp.at (offset);
            body ([held] (int) { return held; });
        }
    }

    /** The same for a smoothed amount: its values move monotonically within a block too, and are all
        equal when the smoother held still.
    */
    std::pair<int, int> activeStretch (const float* amounts, int length, bool heldStill) noexcept
    {
        if (heldStill)
            return { 0, amounts[0] > inactive ? length : 0 };

        int begin = 0, end = length;

        while (begin < end && ! (amounts[begin] > inactive))
            ++begin;

        while (end > begin && ! (amounts[end - 1] > inactive))
            --end;

        return { begin, end };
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
    settledChannels = 0;
}

MeterReading CompressorEngine::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto n = (int) block.getNumSamples();
    const auto c = std::min ((int) block.getNumChannels(), 2);

    if (n < 1 || c < 1 || scratchBuffer.getNumChannels() < c || scratchBuffer.getNumSamples() < n)
        return MeterReading::ofUntouchedBlock (block);

    const auto p = ParameterSnapshot::read (parameterSources);
    const auto sr = (float) sampleRate;
    const auto linked = ! p.dualMono && c == 2;

    // The targets and the detector's constants follow from the parameters and the channel count
    // alone: while both hold, the last block's stand. A bypassed block also holds the drift.
    if (p.bypass || c != settledChannels || ! (p == settledParameters))
    {
        setTargets (p, c, linked);
        settledParameters = p;
        settledChannels = p.bypass ? 0 : c;
    }
    else
    {
        detector.restartGainRecord();
    }

    // The limiter's mode may also change on its own, when its fade to off ends.
    if (limiter.refreshReleaseCoefficient (sr))
        smoothers.limiterRelease.setTargetValue (limiter.getReleaseCoefficient());

    if (p.bypass && isFadedOut (smoothers.mix))
        return processBypassed (block);

    auto reading = processChain (block, p, linked);

    if (p.limiterMode == 0 && limiter.getActiveMode() != 0 && isFadedOut (smoothers.limiter))
        limiter.forgetMode();

    return reading;
}

void CompressorEngine::setTargets (const ParameterSnapshot& p, int c, bool linked) noexcept
{
    const auto hpfRow = p.sidechainHpfRow();
    const auto onOff = [] (bool on) { return on ? 1.0f : 0.0f; };

    smoothers.inputGain.setTargetValue (inputGainOf.get (DspMath::dbToGain, p.inputGainDb));
    smoothers.outputGain.setTargetValue (outputGainOf.get (DspMath::dbToGain, p.outputGainDb));
    smoothers.inputTransformer.setTargetValue (onOff (p.inputTransformer));
    smoothers.outputTransformer.setTargetValue (onOff (p.outputTransformer));
    smoothers.vintage.setTargetValue (onOff (p.vintage));
    smoothers.releaseShape.setTargetValue (clamp (p.releaseShape, 0.0f, 1.0f));
    smoothers.sidechainHpf.setTargetValue (onOff (hpfRow > 0));
    smoothers.sidechainLpf.setTargetValue (onOff (p.sidechainLpf));

    detector.selectSidechainCutoff (hpfRow);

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
    smoothers.glow.setTargetValue (glowTargetOf.get (GlowSaturator::targetForPercent, p.oddSaturation));
    smoothers.smash.setTargetValue (onOff (p.smash()));

    detector.beginBlock (p, expCache, (float) sampleRate, c);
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

        copyFiniteLimited (out[(size_t) k], copy, n);

        dry[(size_t) k] = copy;
    }

    // Switch-like controls move linearly across the block; the others are smoothed per sample.
    BlockControls b;
    b.inputTransformer = BlockRamp::take (smoothers.inputTransformer, n);
    b.outputTransformer = BlockRamp::take (smoothers.outputTransformer, n);
    b.vintage = BlockRamp::take (smoothers.vintage, n);
    b.sidechainHpf = BlockRamp::take (smoothers.sidechainHpf, n);
    b.sidechainLpf = BlockRamp::take (smoothers.sidechainLpf, n);
    b.link = BlockRamp::take (smoothers.stereoLink, n);
    b.limiter = BlockRamp::take (smoothers.limiter, n);
    b.limiterRelease = BlockRamp::take (smoothers.limiterRelease, n);
    b.mix = BlockRamp::take (smoothers.mix, n);

    // Block statics, recomputed per sample only while their control ramps.
    const auto pushAmount = smoothers.push.getCurrentValue();
    const auto glowAmount = smoothers.glow.getCurrentValue();
    b.pushRamping = smoothers.push.isSmoothing();
    b.glowRamping = smoothers.glow.isSmoothing();
    b.smashRamping = smoothers.smash.isSmoothing();
    // Only a held amount that is on reads its block statics: a ramp works them out per sample, and
    // an amount held at off leaves the stage out.
    if (! b.pushRamping && pushAmount > inactive)
        b.push = PushSaturator::statics (pushAmount, expCache.decibelsToGain (ExpCache::pushMakeup, PushSaturator::makeupDb (pushAmount)));
    if (! b.glowRamping && glowAmount > inactive)
        b.glow = GlowSaturator::statics (glowAmount, expCache.decibelsToGain (ExpCache::glowMakeup, GlowSaturator::makeupDb (glowAmount)));
    b.vintageMakeup = VintageColour::makeup (b.vintage.first);
    b.smashMakeup = SmashStage::makeup (smoothers.smash.getCurrentValue());
    b.limiterActive = limiter.getActiveMode() != 0;
    b.tailRamping = b.limiter.isRamping() || b.limiterRelease.isRamping() || b.vintage.isRamping() || b.mix.isRamping();

    // Chunk by chunk, each stage over the whole chunk: the stages keep their own state, so this runs
    // every sample through the chain in the same order as one sample at a time.
    auto peak = ChannelPair::of (0.0f);
    // A chunk whose tail needs only the DC filter ahead of the rest leaves that filter to the next
    // chunk's input transformer loop, where the two filters' chains overlap.
    int waitingOffset = 0, waitingLength = 0;

    for (int offset = 0; offset < n; offset += chunkSize)
    {
        const auto length = std::min (chunkSize, n - offset);
        readSmoothers (length, c, p.bypass, linked);

        if (waitingLength > 0)
        {
            withChannelCount (c, [&] (auto channels)
            {
                constexpr int nc = decltype (channels)::value;
                TailFilter<nc> filter (dcBlocker, samples, waitingLength);
                processPreGain (c, dry, offset, length, b, filter);
                const auto top = filter.finish (dcBlocker);
                finishFilteredTail<nc> (out, dry, waitingOffset, waitingLength, b, top, peak);
            });

            waitingLength = 0;
        }
        else
        {
            NothingAlongside nothing;
            processPreGain (c, dry, offset, length, b, nothing);
        }

        Detector::ChunkControls controls { releaseShapes.data(), b.vintage, b.link, b.sidechainHpf, b.sidechainLpf, offset, held.releaseShape };
        detector.processChunk (preGain[0].data(), (c == 2 ? preGain[1] : preGain[0]).data(),
                               gains[0].data(), gains[1].data(), length, controls);

        processPostGain (c, offset, length, b);

        withChannelCount (c, [&] (auto channels)
        {
            constexpr int nc = decltype (channels)::value;

            if (b.tailRamping)
            {
                processTail<nc, true> (out, dry, offset, length, b, peak);
            }
            else if (! tailFiltersAlone<nc> (b, offset))
            {
                processTail<nc, false> (out, dry, offset, length, b, peak);
            }
            else if (offset + length < n)
            {
                waitingOffset = offset;
                waitingLength = length;
            }
            else
            {
                const auto top = TailFilter<nc> (dcBlocker, samples, length).finish (dcBlocker);
                finishFilteredTail<nc> (out, dry, offset, length, b, top, peak);
            }
        });
    }

    MeterReading reading;
    reading.peak[0] = peak.channel0();
    reading.peak[1] = c == 2 ? peak.channel1() : reading.peak[0];

    reading.smallestGain = detector.getSmallestGains();
    return reading;
}

void CompressorEngine::readSmoothers (int length, int c, bool bypassed, bool linked) noexcept
{
    drift.read ({ driftGains[0].data(), driftGains[1].data() }, c, length, ! bypassed, linked);

    // Each smoother on its own: they are independent, so the order across them does not matter.
    readSmoother (smoothers.inputGain, inputGains.data(), length, heldValues.inputGains);
    unityOutputGain = readSmoother (smoothers.outputGain, outputGains.data(), length, heldValues.outputGains) && outputGains[0] == 1.0f;
    // A stage's amount that holds still at off is only ever read at the chunk's first sample.
    const auto readAmount = [length] (LinearSmoother& smoother, ChunkArray& amounts)
    {
        if (! smoother.isSmoothing() && ! (smoother.getTargetValue() > inactive))
        {
            amounts[0] = smoother.getTargetValue();
            return true;
        }

        return readSmoother (smoother, amounts.data(), length);
    };

    held.push = readAmount (smoothers.push, pushAmounts);
    held.glow = readAmount (smoothers.glow, glowAmounts);
    held.smash = readAmount (smoothers.smash, smashAmounts);
    held.releaseShape = readSmoother (smoothers.releaseShape, releaseShapes.data(), length, heldValues.releaseShapes);
}

template <typename Alongside>
void CompressorEngine::processPreGain (int c, const std::array<const float*, 2>& dry, int offset, int length,
                                       const BlockControls& b, Alongside& alongside) noexcept
{
    for (int k = 0; k < c; ++k)
    {
        auto& u = preGain[(size_t) k];
        const auto& driftGain = driftGains[(size_t) k];
        const auto* x = dry[(size_t) k] + offset;

        for (int i = 0; i < length; ++i)
            u[(size_t) i] = inputGains[(size_t) i] * x[i] * driftGain[(size_t) i];
    }

    const FilterChain<1>::Channels u { preGain[0].data(), preGain[1].data() };
    const auto [transformerBegin, transformerEnd] = activeStretch (b.inputTransformer, offset, length);

    // Without the Vintage drive in the chunk the pad follows the transformer directly: its blend takes it.
    const auto [vintageBegin, vintageEnd] = activeStretch (b.vintage, offset, length);
    const auto vintageRuns = vintageBegin < vintageEnd;

    if (transformerBegin < transformerEnd)
        withRampAt (b.inputTransformer, offset, [&] (auto amountAt)
        {
            inputTransformer.process (u, c, transformerBegin, transformerEnd, amountAt, vintageRuns ? 1.0f : DspMath::minus3Db, alongside);
        });

    // The Vintage drive and the pad hold nothing from sample to sample: a vector of samples of a channel at a time.
    const auto pad = [] (float* x, int begin, int end)
    {
        for (int i = begin; i < end; ++i)
            x[i] *= DspMath::minus3Db;
    };

    for (int i = vintageBegin; i < vintageEnd; ++i)
        stageAmounts[(size_t) i] = b.vintage.at (offset + i);

    for (int k = 0; k < c; ++k)
    {
        auto* x = u[(size_t) k];

        if (vintageRuns)
        {
            pad (x, 0, vintageBegin);

            ShaperKernels::vintageDrive (x, stageAmounts.data(), vintageBegin, vintageEnd);

            pad (x, vintageEnd, length);
        }
        else
        {
            pad (x, 0, transformerBegin);
            pad (x, transformerEnd, length);
        }
    }
}

void CompressorEngine::processPostGain (int c, int offset, int length, const BlockControls& b) noexcept
{
    const FilterChain<1>::Channels y { samples[0].data(), samples[1].data() };

    for (int k = 0; k < c; ++k)
    {
        const auto& g = gains[(size_t) k];
        const auto& u = preGain[(size_t) k];
        auto* yk = y[(size_t) k];

        for (int i = 0; i < length; ++i)
            yk[i] = u[(size_t) i] * g[(size_t) i];
    }

    const auto [smashBegin, smashEnd] = activeStretch (smashAmounts.data(), length, held.smash);

    // SMASH holds nothing from sample to sample: a vector of samples of a channel at a time.
    if (smashBegin < smashEnd)
    {
        for (int i = smashBegin; i < smashEnd; ++i)
            stageAmounts[(size_t) i] = b.smashRamping ? SmashStage::makeup (smashAmounts[(size_t) i]) : b.smashMakeup;

        for (int k = 0; k < c; ++k)
            ShaperKernels::smash (y[(size_t) k], gains[(size_t) k].data(), smashAmounts.data(), stageAmounts.data(), smashBegin, smashEnd);
    }

    const auto vintageAt = [&] (int i) { return b.vintage.at (offset + i); };
    const auto [vintageBegin, vintageEnd] = activeStretch (b.vintage, offset, length);
    const auto [pushBegin, pushEnd] = activeStretch (pushAmounts.data(), length, held.push);

    // PUSH's tilt takes the Vintage stage's samples as they leave its low-pass, in the same loop, so
    // that the two filters' chains overlap; with one set of statics the shaper follows on its own.
    const auto tiltInVintageLoop = pushBegin < pushEnd && ! b.pushRamping && pushBegin == vintageBegin && pushEnd == vintageEnd;

    if (tiltInVintageLoop)
    {
        withChannelCount (c, [&] (auto channels)
        {
            PushSaturator::Tilt<decltype (channels)::value> tilt (push);
            vintageColour.secondStage (y, c, vintageBegin, vintageEnd, vintageAt, [&tilt] (int i, ChannelPair v) { tilt.step (i, v); });
        });

        push.shapeTilted (y, c, pushBegin, pushEnd, pushAmounts.data(), b.push);
    }
    else if (vintageBegin < vintageEnd)
    {
        vintageColour.secondStage (y, c, vintageBegin, vintageEnd, vintageAt);
    }

    if (pushBegin < pushEnd && ! tiltInVintageLoop)
    {
        PushSaturator::Statics rampingStatics;
        push.process (y, c, pushBegin, pushEnd, pushAmounts.data(), [&] (int i) -> const PushSaturator::Statics&
        {
            if (! b.pushRamping)
                return b.push;

            const auto P = pushAmounts[(size_t) i];
            return rampingStatics = PushSaturator::statics (P, DspMath::dbToGain (PushSaturator::makeupDb (P)));
        }, ! b.pushRamping);
    }

    const auto [glowBegin, glowEnd] = activeStretch (glowAmounts.data(), length, held.glow);

    if (glowBegin < glowEnd)
    {
        GlowSaturator::Statics rampingStatics;
        glow.process (y, c, glowBegin, glowEnd, glowAmounts.data(), vintageAt, [&] (int i) -> const GlowSaturator::Statics&
        {
            if (! b.glowRamping)
                return b.glow;

            const auto G = glowAmounts[(size_t) i];
            return rampingStatics = GlowSaturator::statics (G, DspMath::dbToGain (GlowSaturator::makeupDb (G)));
        }, ! b.glowRamping && ! b.vintage.isRamping());
    }

    const auto [transformerBegin, transformerEnd] = activeStretch (b.outputTransformer, offset, length);

    if (transformerBegin < transformerEnd)
        withRampAt (b.outputTransformer, offset, [&] (auto amountAt)
        {
            outputTransformer.process (y, c, transformerBegin, transformerEnd, amountAt);
        });

    // The output gain holds nothing from sample to sample, so it runs ahead of the tail's serial loop
    // (and not at all at unity, where it changes no sample).
    if (! unityOutputGain)
        for (int k = 0; k < c; ++k)
            juce::FloatVectorOperations::multiply (y[(size_t) k], outputGains.data(), length);
}

template <int nc, bool ramping>
void CompressorEngine::processTail (const std::array<float*, 2>& out, const std::array<const float*, 2>& dry,
                                    int offset, int length, const BlockControls& b, ChannelPair& peak) noexcept
{
    using Fade = SafeLimiter::Fade;

    // Without a ramp every sample has the values of the first.
    const auto limiterActive = b.limiterActive, limiterRamping = b.limiter.isRamping(), vintageMoving = b.vintage.isRamping();
    const auto heldFade = Fade::of (b.limiter.at (offset), limiterRamping);
    const auto heldRelease = b.limiterRelease.at (offset);

    // The filter and the limiter carry state from sample to sample, so they run one sample (of both
    // channels) at a time; the limited samples go back into samples for the rest.
    {
        FilterChain<1>::Stretch<nc> dc (dcBlocker);
        SafeLimiter::Stretch<nc> limit (limiter);
        auto* y0 = samples[0].data();
        auto* y1 = samples[1].data();

        const auto run = [&] (auto limit)
        {
            for (int i = 0; i < length; ++i)
            {
                limit (dc.step (ChannelPair::load<nc> (y0, y1, i)), i).template store<nc> (y0, y1, i);

                if constexpr (ramping)
                {
                    tailMakeups[(size_t) i] = vintageMoving ? VintageColour::makeup (b.vintage.at (offset + i)) : b.vintageMakeup;
                    tailMixes[(size_t) i] = clamp (b.mix.at (offset + i), 0.0f, 1.0f);
                }
            }
        };

        // A held fade's kind is fixed for the chunk, so its loop is compiled without the choice.
        const auto runHeld = [&] (auto kind)
        {
            run ([&] (ChannelPair v, int) { return limit.step (v, heldRelease, Fade { decltype (kind)::value, heldFade.share }); });
        };

        if (! limiterActive)
            run ([] (ChannelPair v, int) { return v; });
        else if constexpr (ramping)
            run ([&] (ChannelPair v, int i)
            {
                return limit.step (v, b.limiterRelease.at (offset + i), Fade::of (b.limiter.at (offset + i), limiterRamping));
            });
        else if (heldFade.kind == Fade::Kind::full)
            runHeld (std::integral_constant<Fade::Kind, Fade::Kind::full> {});
        else if (heldFade.kind == Fade::Kind::partial)
            runHeld (std::integral_constant<Fade::Kind, Fade::Kind::partial> {});
        else
            runHeld (std::integral_constant<Fade::Kind, Fade::Kind::none> {});
    }

    mixTail<nc, ramping> (out, dry, offset, length, b, peak);
}

template <int nc>
bool CompressorEngine::tailFiltersAlone (const BlockControls& b, int offset) noexcept
{
    if (! b.limiterActive)
        return true;

    // A resting limiter changes the samples of a chunk that stays at or below its threshold only by
    // its gains' product, and one that passes it takes the limiter's steps after the filter's.
    const auto fade = SafeLimiter::Fade::of (b.limiter.at (offset), false);
    return fade.kind != SafeLimiter::Fade::Kind::partial && SafeLimiter::Stretch<nc> (limiter).restsBelowThreshold (b.limiterRelease.at (offset));
}

template <int nc>
void CompressorEngine::finishFilteredTail (const std::array<float*, 2>& out, const std::array<const float*, 2>& dry, int offset,
                                           int length, const BlockControls& b, ChannelPair top, ChannelPair& peak) noexcept
{
    using Fade = SafeLimiter::Fade;

    if (b.limiterActive)
    {
        SafeLimiter::Stretch<nc> limit (limiter);
        const auto fade = Fade::of (b.limiter.at (offset), false);
        const auto release = b.limiterRelease.at (offset);
        auto* y0 = samples[0].data();
        auto* y1 = samples[1].data();

        const auto run = [&] (auto kind)
        {
            for (int i = 0; i < length; ++i)
                limit.step (ChannelPair::load<nc> (y0, y1, i), release, Fade { decltype (kind)::value, fade.share }).template store<nc> (y0, y1, i);
        };

        if (! limit.passesThreshold (top))
        {
            if (fade.kind == Fade::Kind::full)
                limit.applyRestingGain (y0, y1, length);
        }
        else if (fade.kind == Fade::Kind::full)
        {
            run (std::integral_constant<Fade::Kind, Fade::Kind::full> {});
        }
        else
        {
            run (std::integral_constant<Fade::Kind, Fade::Kind::none> {});
        }
    }

    mixTail<nc, false> (out, dry, offset, length, b, peak);
}

template <int nc, bool ramping>
void CompressorEngine::mixTail (const std::array<float*, 2>& out, const std::array<const float*, 2>& dry, int offset,
                                int length, const BlockControls& b, ChannelPair& peak) noexcept
{
    // Make-up, mix and peak hold nothing from one sample to the next: four samples of a channel at a
    // time, each lane doing the single sample's operations.
    const auto heldMakeup = _mm_set1_ps (b.vintageMakeup);
    const auto heldMix = _mm_set1_ps (clamp (b.mix.at (offset), 0.0f, 1.0f));
    const auto signBit = _mm_set1_ps (-0.0f);
    std::array<float, 2> largest { peak.channel0(), peak.channel1() };

    for (int k = 0; k < nc; ++k)
    {
        const auto* v = samples[(size_t) k].data();
        const auto* d = dry[(size_t) k] + offset;
        auto* o = out[(size_t) k] + offset;
        auto top = _mm_setzero_ps();

        const auto mixInto = [&] (__m128 x, __m128 dryValue, __m128 makeup, __m128 mix)
        {
            const auto mixed = _mm_add_ps (dryValue, _mm_mul_ps (_mm_sub_ps (_mm_mul_ps (x, makeup), dryValue), mix));
            top = _mm_max_ps (_mm_andnot_ps (signBit, mixed), top);
            return mixed;
        };

        int i = 0;

        for (; i + 4 <= length; i += 4)
        {
            const auto makeup = ramping ? _mm_loadu_ps (tailMakeups.data() + i) : heldMakeup;
            const auto mix = ramping ? _mm_loadu_ps (tailMixes.data() + i) : heldMix;
            _mm_storeu_ps (o + i, mixInto (_mm_loadu_ps (v + i), _mm_loadu_ps (d + i), makeup, mix));
        }

        for (; i < length; ++i)
        {
            const auto makeup = ramping ? _mm_load_ss (tailMakeups.data() + i) : heldMakeup;
            const auto mix = ramping ? _mm_load_ss (tailMixes.data() + i) : heldMix;
            _mm_store_ss (o + i, mixInto (_mm_load_ss (v + i), _mm_load_ss (d + i), makeup, mix));
        }

        // The largest of the lanes: the order does not matter, as no lane holds a NaN.
        top = _mm_max_ps (top, _mm_movehl_ps (top, top));
        top = _mm_max_ps (top, _mm_shuffle_ps (top, top, _MM_SHUFFLE (1, 1, 1, 1)));
        largest[(size_t) k] = std::max (largest[(size_t) k], _mm_cvtss_f32 (top));
    }

    peak = ChannelPair::of (largest[0], largest[1]);
}
