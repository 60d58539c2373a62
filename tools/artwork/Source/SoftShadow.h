#pragma once

#include <juce_graphics/juce_graphics.h>

/** Blurred shadows rendered at the artwork's own pixel density.

    The painters draw in editor units through a scaling transform; a shadow image made in those
    units would be blown up and soft at the stored 2x size, so these helpers render the mask at
    `pixelScale` pixels per unit and blur it there. */
namespace SoftShadow
{
    /** The shadow a path casts, moved by `offset`, blurred by about `radius` units. */
    void drop (juce::Graphics& g, const juce::Path& path, juce::Colour colour,
               float radius, juce::Point<float> offset, float pixelScale);

    /** The shadow that a recess's upper rim casts inside the path: only the inside is touched. */
    void inner (juce::Graphics& g, const juce::Path& path, juce::Colour colour,
                float radius, juce::Point<float> offset, float pixelScale);
}
