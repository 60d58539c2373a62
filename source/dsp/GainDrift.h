#pragma once

#include "LinearSmoother.h"

#include <juce_core/juce_core.h>

#include <array>

/** A slow random gain wander of +-0.5 % per channel: a new target every 50 ms, reached over 23 ms.
    The channels share their target while the detector is linked.
*/
class GainDrift
{
public:
    GainDrift() { driftRandom.setSeedRandomly(); }

    /** New seed, hold time and a flat start at 1. */
    void prepare (double sampleRate);

    /** While bypassed the drift returns to 1 and its hold starts afresh. */
    void holdAtUnity() noexcept;

    void skip (int numSamples) noexcept;

    /** Once per sample, before the channels read their values. */
    void advance (bool linked) noexcept
    {
        if (driftHoldCounter < 1)
        {
            driftSmoothers[0].setTargetValue (randomTarget());
            driftSmoothers[1].setTargetValue (linked ? driftSmoothers[0].getTargetValue() : randomTarget());
            driftHoldCounter = std::max (1, driftHoldSamples);
        }

        --driftHoldCounter;
    }

    float getNextValue (int channel) noexcept { return driftSmoothers[(size_t) channel].getNextValue(); }

    /** The next length values of the first numChannels channels into gains, with advance (linked)
        before each sample when advancing: the same values as that per-sample loop.
    */
    void read (const std::array<float*, 2>& gains, int numChannels, int length, bool advancing, bool linked) noexcept;

    int getHoldSamples() const noexcept { return driftHoldSamples; }

private:
    float randomTarget() noexcept { return 1.0f + (driftRandom.nextFloat() - 0.5f) * 0.01f; }

    juce::Random driftRandom { 1 };
    int driftHoldSamples = 1, driftHoldCounter = 1;
    std::array<LinearSmoother, 2> driftSmoothers;
};
