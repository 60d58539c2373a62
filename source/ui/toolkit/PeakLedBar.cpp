/*
 * Fills in a scale description for the output peak meter and hands it to LedBarMeter, which does
 * the rest.
 */
#include "PeakLedBar.h"

#include "processor/TorvelAudioProcessor.h"

namespace
{
    LedBarMeter::Scale outputPeakScale()
    {
        const juce::Colour offWhite (0xfff1eee7), green (0xff21833c), red (0xffc01c2c);

        LedBarMeter::Scale scale;
        scale.read = &MeterSource::getOutputPeakDb;
        // Paired by index with the colours below: the ten steps up to -10 dB are off-white, -7 to
        // -3 green, -0.5 red.
        scale.thresholds = { -50.0f, -40.0f, -35.0f, -30.0f, -26.0f, -22.0f, -18.0f, -15.0f, -12.0f, -10.0f, -7.0f, -5.0f, -3.0f, -0.5f };
        scale.descending = false;
        scale.floorDb = -100.0f;
        scale.ceilingDb = 6.0f;
        scale.idleDb = -100.0f;
        scale.recoveryDbPerTick = 1.3125f;
        scale.colours = { offWhite, offWhite, offWhite, offWhite, offWhite, offWhite, offWhite,
                          offWhite, offWhite, offWhite, green, green, green, red };
        scale.firstLedAtTop = false;
        return scale;
    }
}

PeakLedBar::PeakLedBar (MeterSource* source)
    : LedBarMeter (source, outputPeakScale())
{
}

// The cast picks the constructor above and needs the processor's full type; null stays null.
PeakLedBar::PeakLedBar (TorvelAudioProcessor* processor)
    : PeakLedBar (static_cast<MeterSource*> (processor))
{
}
