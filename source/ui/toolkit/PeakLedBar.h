#pragma once

#include "LedBarMeter.h"

class TorvelAudioProcessor;

/** The output peak meter: two columns of 14 LEDs growing up from the bottom, from -50 to -0.5 dB:
    off-white, then green, then one red LED at the top. A higher peak shows at once; the display falls
    by 1.3125 dB a tick (82 dB/s). Message thread only.
*/
class PeakLedBar : public LedBarMeter
{
public:
    /** Starts the 16 ms timer. The source must outlive the meter; null shows silence. */
    explicit PeakLedBar (MeterSource* source);
    explicit PeakLedBar (TorvelAudioProcessor* processor);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PeakLedBar)
};
