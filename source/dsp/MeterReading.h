#pragma once

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

/** What one sub-block leaves for the meters: the output peak and the smallest applied gain per
    channel (channel 1 repeats channel 0 for a mono block), and their dB values as the meters show them.
*/
struct MeterReading
{
    static constexpr float peakFloorDb = -100.0f;
    static constexpr float reductionFloorDb = -80.0f;

    std::array<float, 2> peak { 0.0f, 0.0f };
    std::array<float, 2> smallestGain { 1.0f, 1.0f };

    /** The reading of a block that leaves unchanged: its own peaks and no gain reduction. */
    static MeterReading ofUntouchedBlock (const juce::dsp::AudioBlock<float>& block) noexcept
    {
        MeterReading reading;
        const auto numSamples = (int) block.getNumSamples();
        const auto numChannels = std::min ((int) block.getNumChannels(), 2);

        if (numSamples >= 1 && numChannels >= 1)
        {
            reading.peak[0] = peakOf (block.getChannelPointer (0), numSamples);
            reading.peak[1] = numChannels == 2 ? peakOf (block.getChannelPointer (1), numSamples) : reading.peak[0];
        }

        return reading;
    }

    /** The largest finite magnitude: an infinite or NaN sample cannot put the meter out of range. */
    static float peakOf (const float* samples, int numSamples) noexcept
    {
        auto peak = 0.0f;

        for (int i = 0; i < numSamples; ++i)
        {
            const auto magnitude = std::abs (samples[i]);

            if (magnitude > peak && magnitude <= std::numeric_limits<float>::max())
                peak = magnitude;
        }

        return peak;
    }

    float peakDb (int channel) const noexcept
    {
        const auto p = peak[(size_t) channel];
        return p > 0.0f ? std::max (20.0f * std::log10 (p), peakFloorDb) : peakFloorDb;
    }

    /** 0 dB for no reduction, down to -80 dB. */
    float gainReductionDb (int channel) const noexcept
    {
        const auto g = smallestGain[(size_t) channel];
        return g > 0.0f ? std::clamp (20.0f * std::log10 (g), reductionFloorDb, 0.0f) : reductionFloorDb;
    }
};
