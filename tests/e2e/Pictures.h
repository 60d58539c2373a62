#pragma once

#include <juce_graphics/juce_graphics.h>

/** Comparisons of screen pictures of the editor. */
namespace Pictures
{
    /** How many pixels differ between two pictures of the same size, outside the areas given (parts of
        the editor that move on their own, such as meters); -1 when the sizes differ. Colours a level
        or two apart (the renderer's rounding of a value drawn by another path) count as the same. */
    int differingPixels (const juce::Image& a, const juce::Image& b,
                         const juce::Array<juce::Rectangle<int>>& ignoredAreas = {});
}
