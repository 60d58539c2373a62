#pragma once

#include <juce_graphics/juce_graphics.h>

/** Surface finishes applied to finished pixels. Deterministic: the same seed always gives the
    same grain, so regenerating the artwork changes no byte unless the drawing changed. */
namespace PanelTexture
{
    /** Adds a fine grain to an area; with `brushed` the grain is stretched horizontally like
        brushed metal. `amount` is the largest change of a channel, in 0..255 steps. */
    void addGrain (juce::Image& image, juce::Rectangle<int> area, float amount, bool brushed, juce::int64 seed);
}
