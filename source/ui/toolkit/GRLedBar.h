#pragma once

#include "LedBarMeter.h"

class TorvelAudioProcessor;

/** The gain-reduction meter: two columns of 14 amber LEDs growing down from the top, from -0.5 to
    -28 dB of reduction. More reduction shows at once; the display recovers by 0.6 dB a tick
    (37.5 dB/s). Message thread only.
*/
class GRLedBar : public LedBarMeter
{
public:
    /** Starts the 16 ms timer. The source must outlive the meter; null shows no reduction. */
    explicit GRLedBar (MeterSource* source);
    explicit GRLedBar (TorvelAudioProcessor* processor);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GRLedBar)
};
