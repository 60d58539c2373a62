/*
 * Runs the shared two-column meter: a timer tick pulls one reading per channel from the source,
 * bounds it, moves the shown level through the ballistics and passes that level to
 * updateLedSegments, which eases the stored brightnesses. Painting reads nothing from the source;
 * it only lays out the columns and draws the brightnesses that the last tick left. The direction
 * of travel, limits, thresholds and colours come from the Scale, so the same steps serve a
 * descending and an ascending meter.
 */
#include "LedBarMeter.h"

#include <cmath>

namespace
{
    constexpr int tickMs = 16;
    // About 96 ms without a processed block.
    constexpr int staleAfterTicks = 6;

    // Geometry at full size (a column 257.5 pixels high); smaller meters scale it down.
    constexpr float fullColumnHeight = 257.5f;
    constexpr float fullGap = 1.5f;
    constexpr float fullLedSize = 17.0f;
    constexpr float border = 1.0f;
}

LedBarMeter::LedBarMeter (MeterSource* source, const Scale& meterScale)
    : processor (source), scale (meterScale)
{
    displayedDb.fill (scale.idleDb);
    // Taking the current counter as already seen means that a source which is not running counts
    // as unchanged from the first tick on.
    lastSerial = processor != nullptr ? processor->getMeterSerial() : 0;
    startTimer (tickMs);
}

LedBarMeter::~LedBarMeter()
{
    stopTimer();
}

void LedBarMeter::restartTicks()
{
    startTimer (tickMs);
}

float LedBarMeter::getDisplayedDb (int channel) const noexcept
{
    return displayedDb[channel == 0 ? 0 : 1];
}

float LedBarMeter::getBrightness (int channel, int led) const noexcept
{
    return brightness[channel == 0 ? 0 : 1][(size_t) juce::jlimit (0, ledsPerColumn - 1, led)];
}

float LedBarMeter::readTarget (float reading) const noexcept
{
    // The finite test has to come first, because jlimit compares with < and would let a NaN
    // through.
    return std::isfinite (reading) ? juce::jlimit (scale.floorDb, scale.ceilingDb, reading) : scale.idleDb;
}

// Movement away from idle is immediate, recovery is stepped and stops exactly at the target.
// Descending with 0.5 dB per tick, for example: shown -6 and target -10 gives -10 at once, while
// target -3 gives -5.5, then -5, up to -3.
float LedBarMeter::applyBallistics (float shown, float target) const noexcept
{
    if (scale.descending)
        return shown < target ? std::min (shown + scale.recoveryDbPerTick, target) : target;

    return target < shown ? std::max (shown - scale.recoveryDbPerTick, target) : target;
}

void LedBarMeter::timerCallback()
{
    std::array<float, 2> readings { scale.idleDb, scale.idleDb };

    if (processor != nullptr)
    {
        readings[0] = (processor->*scale.read) (0);
        // A source with fewer than two channels drives both columns from its first reading.
        readings[1] = processor->getNumMeterChannels() < 2 ? readings[0] : (processor->*scale.read) (1);

        if (const auto serial = processor->getMeterSerial(); serial != lastSerial)
        {
            lastSerial = serial;
            staleTicks = 0;
        }
        else
        {
            // The count saturates, so it cannot overflow during a long pause; the sixth unchanged
            // tick in a row is the first to read as idle.
            staleTicks = std::min (staleTicks + 1, staleAfterTicks);
        }
    }

    if (processor == nullptr || staleTicks >= staleAfterTicks)
        readings.fill (scale.idleDb);

    bool changed = false;

    for (size_t k = 0; k < 2; ++k)
    {
        displayedDb[k] = applyBallistics (displayedDb[k], readTarget (readings[k]));
        // Both columns are always stepped.
        changed = updateLedSegments (displayedDb[k], scale.thresholds, brightness[k], scale.descending) || changed;
    }

    if (changed)
        repaint();
}

void LedBarMeter::paint (juce::Graphics& g)
{
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    const auto innerHeight = (float) juce::jmax (getHeight() - 2, 0);
    const auto innerWidth = (float) juce::jmax (getWidth() - 2, 0);
    // Only the height sets the scale, and it never exceeds 1: a taller component centres the
    // full-size column instead of enlarging it.
    const auto sizeScale = juce::jmin (innerHeight / fullColumnHeight, 1.0f);
    const auto gap = fullGap * sizeScale;
    const auto led = fullLedSize * sizeScale;

    const auto x0 = (innerWidth - (2.0f * led + gap)) / 2.0f + border;
    const std::array<float, 2> columnX { x0, x0 + led + gap };
    // At full size this is 13 * 1.5 + 14 * 17 = 257.5, which is fullColumnHeight.
    const auto columnHeight = (float) (ledsPerColumn - 1) * gap + (float) ledsPerColumn * led;
    const auto y0 = (innerHeight - columnHeight) / 2.0f + border;

    for (int i = 0; i < ledsPerColumn; ++i)
    {
        const auto row = scale.firstLedAtTop ? i : ledsPerColumn - 1 - i;
        const auto y = y0 + (float) row * (gap + led);

        for (size_t k = 0; k < 2; ++k)
            paintLedSegment (g, { columnX[k], y, led, led }, scale.colours[(size_t) i], brightness[k][(size_t) i]);
    }
}
