#pragma once

#include "BlockRamp.h"
#include "FilterChain.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

/** Cut-off in Hz of a sidechain high-pass index: 0 (off) for index 0 and below, else index + 9 Hz
    (the index limited to 241, so 10 to 250 Hz).
*/
int sidechainHpfIndexToHz (int index) noexcept;

/** The detector's sidechain filters: a high-pass (10 to 250 Hz) and a 3 kHz low-pass for each channel
    of the linked and of the dual-mono detector, each faded in and out by its amount.

    All four high-passes share one coefficient object, and all four low-passes another. The high-pass
    designs for every cut-off are made in prepare, so a new cut-off on the audio thread is a copy of six
    values into the shared object, without an allocation.
*/
class SidechainFilters
{
public:
    static constexpr int numRows = 242;

    /** One detector topology's filters: a high-pass and a low-pass for both channels. */
    struct Topology
    {
        FilterChain<1> highPass, lowPass;
    };

    /** Per-sample amounts (0 = filter out, 1 = in) and whether they move in this block. */
    struct Amounts
    {
        float highPass = 0.0f, lowPass = 0.0f;
        bool highPassRamping = false, lowPassRamping = false;
    };

    /** Designs every table row and both coefficient objects for the sample rate, loads the row of the
        given index (0 loads the 10 Hz row) and clears the filters. Allocates; not for the audio thread.
    */
    void prepare (float sampleRate, int index);

    /** Loads the high-pass row of a new index (1 to 241) when its cut-off moved by more than 0.25 Hz.
        An index of 0 keeps the last design: the amount fades the filter out instead.
    */
    void selectCutoff (int index) noexcept;

    /** False when neither filter runs anywhere in a block: both amounts hold still at 0. */
    static bool isActive (const BlockRamp& highPassAmount, const BlockRamp& lowPassAmount) noexcept
    {
        const auto active = [] (const BlockRamp& amount) { return amount.isRamping() || amount.first > 1.0e-6f; };
        return active (highPassAmount) || active (lowPassAmount);
    }

    /** One topology's filters over a stretch of samples, both channels in the lanes of a register
        (channel 1's memories are written back only with two channels). Each filter runs only where its
        amount is above 1e-6 or moving, and cross-fades its output in by the amount; a filter that does
        not run keeps its memories.
    */
    template <int numChannels>
    class Stretch
    {
    public:
        explicit Stretch (Topology& topology) noexcept : highPass (topology.highPass), lowPass (topology.lowPass) {}

        ChannelPair process (ChannelPair x, const Amounts& amounts) noexcept
        {
            if (amounts.highPass > 1.0e-6f || amounts.highPassRamping)
                x = x + (highPass.step (x) - x) * amounts.highPass;

            if (amounts.lowPass > 1.0e-6f || amounts.lowPassRamping)
                x = x + (lowPass.step (x) - x) * amounts.lowPass;

            return x;
        }

    private:
        // Sample by sample, as the framework's filters run them: no snapping of the memories.
        FilterChain<1>::Stretch<numChannels, false> highPass, lowPass;
    };

    Topology linked, dualMono;

    /** The cut-off of the row last loaded, -1 before the first prepare. */
    float getLastCutoffHz() const noexcept { return lastSidechainHpfHz; }

    const juce::dsp::IIR::Coefficients<float>* getHighPassCoefficients() const noexcept
    {
        return sidechainHpfCoefficients.get();
    }

private:
    static constexpr float highPassQ = 0.707f;
    static constexpr float lowPassHz = 3000.0f;
    static constexpr float lowPassQ = 1.0f;

    std::array<std::array<float, 6>, numRows> sidechainHpfTable {};
    juce::dsp::IIR::Coefficients<float>::Ptr sidechainHpfCoefficients, lowPassCoefficients;
    float lastSidechainHpfHz = -1.0f;
};
