#pragma once

#include "Detector.h"
#include "EngineSmoothers.h"
#include "ExpCache.h"
#include "FilterChain.h"
#include "GainDrift.h"
#include "GlowSaturator.h"
#include "InputTransformer.h"
#include "LastResultCache.h"
#include "MeterReading.h"
#include "OutputTransformer.h"
#include "ParameterSnapshot.h"
#include "PushSaturator.h"
#include "SafeLimiter.h"
#include "SmootherRead.h"
#include "VintageColour.h"

#include <juce_dsp/juce_dsp.h>

/** The compressor's whole DSP engine for one or two channels.

    prepare builds every filter design, table and smoother for a sample rate from the live parameters;
    process runs one sub-block in place: it reads the parameters once, sets the smoothers' targets, and
    then either leaves the audio untouched (bypassed, once the mix has faded out) or runs the chain
    drift, input gain, input transformer, Vintage drive, -3 dB pad, detector and gain, SMASH, Vintage
    harmonics, PUSH, GLOW, output transformer, output gain, DC high-pass, safe limiter, Vintage make-up,
    and last the dry/wet mix.

    process runs on the audio thread and never allocates, locks or waits; prepare allocates.
*/
class CompressorEngine
{
public:
    /** Sub-blocks may always be this long, whatever the host's maximum block. */
    static constexpr int minSubBlockSamples = 8192;

    /** Where process reads the host parameters; call before prepare. */
    void connect (const ParameterSources& sources) noexcept { parameterSources = sources; }

    void prepare (double sampleRate, int maximumBlockSize, int numOutputChannels);

    /** The longest block process takes; 0 until prepared. */
    int getSubBlockLimit() const noexcept { return std::min (scratchBuffer.getNumSamples(), maxSubBlockSamples); }

    /** Processes channels 0 and 1 of one sub-block in place; a block larger than prepared passes
        through untouched. Returns what the meters show for it.
    */
    MeterReading process (const juce::dsp::AudioBlock<float>& block) noexcept;

    // Read access for tests and meters.
    const Detector& getDetector() const noexcept { return detector; }
    const SafeLimiter& getLimiter() const noexcept { return limiter; }
    const EngineSmoothers& getSmoothers() const noexcept { return smoothers; }
    const GainDrift& getDrift() const noexcept { return drift; }

private:
    MeterReading processBypassed (const juce::dsp::AudioBlock<float>& block) noexcept;
    MeterReading processChain (const juce::dsp::AudioBlock<float>& block, const ParameterSnapshot& parameters,
                               bool linked) noexcept;

    /** The ramps and statics of one sub-block, shared by its chunks. */
    struct BlockControls
    {
        BlockRamp inputTransformer, outputTransformer, vintage, sidechainHpf, sidechainLpf, link, limiter, limiterRelease, mix;
        bool pushRamping, glowRamping, smashRamping, limiterActive;
        bool tailRamping; // any of the limiter, its release, Vintage and the mix moves
        PushSaturator::Statics push;
        GlowSaturator::Statics glow;
        float vintageMakeup, smashMakeup;
    };

    /** The smoothers' targets, the limiter's mode and the detector's set-up for a block with these
        parameters; the limiter's release coefficient follows its mode apart from them.
    */
    void setTargets (const ParameterSnapshot&, int numChannels, bool linked) noexcept;
    void readSmoothers (int numSamples, int numChannels, bool bypassed, bool linked) noexcept;
    /** The chain up to the detector for the chunk of both channels: input gain and drift, input
        transformer, Vintage drive and the pad, into preGain. alongside() runs once for each sample
        inside the input transformer's filter loop (see FilterChain::processCopy).
    */
    template <typename Alongside>
    void processPreGain (int numChannels, const std::array<const float*, 2>& dry, int offset, int numSamples,
                         const BlockControls&, Alongside& alongside) noexcept;
    /** The chain after the detector for the chunk up to the output gain, from preGain and gains into
        samples.
    */
    void processPostGain (int numChannels, int offset, int numSamples, const BlockControls&) noexcept;
    /** The chain's last part for the chunk in samples, after the output gain: DC high-pass, safe
        limiter, Vintage make-up and the dry/wet mix into out; peak takes the largest magnitude of
        each channel's output. The filter and the limiter run in one
        pass over both channels, so that their dependency chains overlap; where the filter may run
        alone (tailFiltersAlone) processChain takes finishFilteredTail instead. ramping is the block's
        tailRamping.
    */
    template <int numChannels, bool ramping>
    void processTail (const std::array<float*, 2>& out, const std::array<const float*, 2>& dry, int offset,
                      int numSamples, const BlockControls&, ChannelPair& peak) noexcept;
    /** Whether, in a block whose tail does not ramp, the chunk's DC filter may run on its own ahead of
        finishFilteredTail: the limiter is off or its gains rest.
    */
    template <int numChannels>
    bool tailFiltersAlone (const BlockControls&, int offset) noexcept;
    /** The tail after its DC filter ran alone (TailFilter) with top, its largest output magnitude:
        the limiter's steps where a sample passed its threshold, otherwise its resting gains, then
        the make-up and the mix.
    */
    template <int numChannels>
    void finishFilteredTail (const std::array<float*, 2>& out, const std::array<const float*, 2>& dry, int offset,
                             int numSamples, const BlockControls&, ChannelPair top, ChannelPair& peak) noexcept;
    /** Make-up, mix and peak of the limited samples, into out. */
    template <int numChannels, bool ramping>
    void mixTail (const std::array<float*, 2>& out, const std::array<const float*, 2>& dry, int offset,
                  int numSamples, const BlockControls&, ChannelPair& peak) noexcept;

    // The engine works through a sub-block in chunks, stage by stage; these hold one chunk's values.
    static constexpr int chunkSize = Detector::maxChunk;
    using ChunkArray = std::array<float, (size_t) chunkSize>;

    /** The tail's DC filter alone over a chunk's samples in place, one sample per call, keeping the
        largest magnitude of its output. A small value, so that it can run alongside another
        filter's loop (FilterChain::processCopy); finish puts the filter's state back.
    */
    template <int numChannels>
    class TailFilter
    {
    public:
        TailFilter (const FilterChain<1>& filter, std::array<ChunkArray, 2>& samples, int numSamples) noexcept
            : dc (filter.load<numChannels>()), y0 (samples[0].data()), y1 (samples[1].data()), length (numSamples) {}

        /** The next sample, if any is left. */
        void operator()() noexcept
        {
            if (next < length)
            {
                const auto y = dc.step (ChannelPair::load<numChannels> (y0, y1, next));
                y.template store<numChannels> (y0, y1, next);
                top = max (abs (y), top);
                ++next;
            }
        }

        /** Every sample left, then the state back into filter; returns the largest output magnitude
            of each channel.
        */
        ChannelPair finish (FilterChain<1>& filter) noexcept
        {
            auto local = *this;

            while (local.next < local.length)
                local();

            filter.save<numChannels> (local.dc);
            return local.top;
        }

    private:
        FilterChain<1>::Registers<numChannels> dc;
        float* y0;
        float* y1;
        int next = 0, length;
        ChannelPair top = ChannelPair::of (0.0f);
    };

    ChunkArray inputGains {}, outputGains {}, pushAmounts {}, glowAmounts {}, smashAmounts {}, releaseShapes {};
    struct { HeldValues inputGains, outputGains, releaseShapes; } heldValues; // what they hold from the last chunk on
    std::array<ChunkArray, 2> driftGains {}, preGain {}, gains {}, samples {};
    ChunkArray tailMakeups {}, tailMixes {}; // per sample, only while the tail's controls ramp
    ChunkArray stageAmounts {};              // per sample, for the Vintage drive and then SMASH's make-up
    struct { bool push = true, glow = true, smash = true, releaseShape = true; } held; // whether the amount held still over the chunk
    bool unityOutputGain = true;                                 // the output gain held at exactly 1 over the chunk

    ParameterSources parameterSources;
    ParameterSnapshot settledParameters; // what the smoothers' targets were last set from, for
    int settledChannels = 0;              // this many channels (0: set them again)

    juce::AudioBuffer<float> scratchBuffer; // the dry copy of the sub-block
    int maxSubBlockSamples = 0;
    double sampleRate = 44100.0;

    Detector detector;
    InputTransformer inputTransformer;
    OutputTransformer outputTransformer;
    VintageColour vintageColour;
    PushSaturator push;
    GlowSaturator glow;
    FilterChain<1> dcBlocker;
    GainDrift drift;
    SafeLimiter limiter;
    EngineSmoothers smoothers;
    ExpCache expCache;
    // The host controls rarely move between blocks: their conversions are reused while they hold.
    LastResultCache<1> inputGainOf, outputGainOf, glowTargetOf;
};
