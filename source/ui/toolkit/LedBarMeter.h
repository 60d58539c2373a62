#pragma once

#include "LedSegments.h"
#include "processor/MeterSource.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** What the two LED meters share: two columns of 14 square LEDs, one per output channel, read from the
    meter source every 16 ms through the meter's own ballistics, each LED's brightness smoothed, and a
    repaint only when an LED visibly changed. A source whose counter stands still for 6 ticks (no block
    processed) reads as idle. GRLedBar and PeakLedBar give it their scales. Message thread only.
*/
class LedBarMeter : public juce::Component,
                    public juce::Timer
{
public:
    /** How a meter reads, moves and looks. */
    struct Scale
    {
        /** The source's reader for a channel. */
        float (MeterSource::*read) (int) const noexcept;
        /** LED i lights at this level, LED 0 first. */
        LedColumn thresholds;
        /** Lit at or below the threshold and jumping down at once (gain reduction); otherwise lit at or
            above it and jumping up at once (peak). */
        bool descending;
        /** The display range in dB. */
        float floorDb, ceilingDb;
        /** Shown at first, while the source is stale and for a non-finite value. */
        float idleDb;
        /** How far the shown value recovers each tick, in dB. */
        float recoveryDbPerTick;
        std::array<juce::Colour, ledsPerColumn> colours;
        /** LED 0 at the top of the column, else at the bottom. */
        bool firstLedAtTop;
    };

    ~LedBarMeter() override;

    /** Reads the source, steps the ballistics and the LEDs, and repaints when an LED changed. */
    void timerCallback() override;

    /** Starts the 16 ms period afresh from now. */
    void restartTicks();

    void paint (juce::Graphics&) override;

    /** The value shown for channel 0 or 1 after the ballistics, in dB. */
    float getDisplayedDb (int channel) const noexcept;
    /** The brightness 0..1 of an LED of channel 0 or 1. */
    float getBrightness (int channel, int led) const noexcept;

protected:
    /** A null source reads as idle. */
    LedBarMeter (MeterSource* source, const Scale& scale);

private:
    float readTarget (float reading) const noexcept;
    float applyBallistics (float shown, float target) const noexcept;

    MeterSource* processor;
    const Scale scale;
    std::array<float, 2> displayedDb;
    std::array<LedColumn, 2> brightness {};
    juce::uint32 lastSerial = 0;
    int staleTicks = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LedBarMeter)
};
