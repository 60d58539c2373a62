#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

/** The LED arithmetic and drawing that the two LED meters share. Message thread only. */

constexpr int ledsPerColumn = 14;

/** One value per LED of a column, LED 0 first: thresholds in dB or brightness in 0..1. */
using LedColumn = std::array<float, ledsPerColumn>;

/** Moves each LED's brightness towards its target for the value: full when the value lies at or past
    its threshold (below it when descending, above it when ascending), partial between it and the
    previous LED's threshold (never for LED 0), else dark; rising by 45 % of the distance a call,
    falling by 15 %. True when any LED moved by more than 0.003. */
bool updateLedSegments (float value, const LedColumn& thresholds, LedColumn& brightness, bool descending);

/** Brightness of a partially lit LED for its position x between two thresholds (clamped 0..1): eased,
    dark below 0.08, otherwise 10 % to 92 %, never full. */
float ledBrightness (float x);

/** One LED: the unlit grey, then the colour over it at the brightness (0..1). */
void paintLedSegment (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, float brightness);
