#pragma once

#include "processor/MeterSource.h"

namespace TestSupport
{
/** A processor's meter interface whose readings, block counter and channel count the test sets. */
struct FakeMeterSource : public MeterSource
{
    float peak[2] { -100.0f, -100.0f };
    float reduction[2] { 0.0f, 0.0f };
    juce::uint32 serial = 0;
    int channels = 2;

    float getOutputPeakDb (int channel) const noexcept override { return peak[channel == 0 ? 0 : 1]; }
    float getGainReductionDb (int channel) const noexcept override { return reduction[channel == 0 ? 0 : 1]; }
    juce::uint32 getMeterSerial() const noexcept override { return serial; }
    int getNumMeterChannels() const noexcept override { return channels; }

    /** Both channels at once. */
    void setBoth (float peakDb, float reductionDb)
    {
        peak[0] = peak[1] = peakDb;
        reduction[0] = reduction[1] = reductionDb;
    }
};
}
