#pragma once

#include <juce_core/juce_core.h>

/** What the interface's meters read: per output channel the peak and the gain reduction in dB, a
    counter that moves once per processed block, and the number of output channels. The processor
    implements it; the readers are lock-free and callable from any thread. */
class MeterSource
{
public:
    virtual ~MeterSource() = default;

    /** Output peak of channel 0 or 1 in dB (floor -100). */
    virtual float getOutputPeakDb (int channel) const noexcept = 0;
    /** Gain reduction of channel 0 or 1 in dB (0 down to -80). */
    virtual float getGainReductionDb (int channel) const noexcept = 0;
    /** Incremented once per processed sub-block. */
    virtual juce::uint32 getMeterSerial() const noexcept = 0;
    /** Output channels the meters show (1 for mono). */
    virtual int getNumMeterChannels() const noexcept = 0;
};
