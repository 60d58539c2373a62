/*
 * Configures the shared LED meter for gain reduction: falling thresholds, readings between -60 and
 * 0 dB, and 0 dB when idle.
 */
#include "GRLedBar.h"

#include "processor/TorvelAudioProcessor.h"

namespace
{
    LedBarMeter::Scale gainReductionScale()
    {
        LedBarMeter::Scale scale;
        scale.read = &MeterSource::getGainReductionDb;
        scale.thresholds = { -0.5f, -1.0f, -1.5f, -2.0f, -3.0f, -4.0f, -5.0f, -7.0f, -9.0f, -12.0f, -15.0f, -18.0f, -22.0f, -28.0f };
        scale.descending = true;
        scale.floorDb = -60.0f;
        scale.ceilingDb = 0.0f;
        scale.idleDb = 0.0f;
        scale.recoveryDbPerTick = 0.6f;
        scale.colours.fill (juce::Colour (0xfff5bf4d));
        scale.firstLedAtTop = true;
        return scale;
    }
}

GRLedBar::GRLedBar (MeterSource* source)
    : LedBarMeter (source, gainReductionScale())
{
}

// The cast selects the MeterSource constructor; without it this one would delegate to itself. A
// null processor stays a null source.
GRLedBar::GRLedBar (TorvelAudioProcessor* processor)
    : GRLedBar (static_cast<MeterSource*> (processor))
{
}
