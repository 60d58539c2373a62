#pragma once

#include <juce_graphics/juce_graphics.h>

/** Draws artwork made at twice the size it is shown (the editor's 1664 x 960 backgrounds) at half
    scale at the graphics origin, with the context's current opacity.

    On a context at 1x it draws from `halfSizeCopy`, which it makes from `artwork` at the first such
    call: scaling the full image down on every paint would cost most of a repaint. The copy is made
    with the same transform, so the pixels are those of the direct draw. At any other scale (a HiDPI
    screen, a 2x snapshot) the artwork itself is drawn through the half-scale transform, keeping every
    pixel it has. The caller clears the copy when the artwork changes. Message thread only.
*/
void drawArtworkAtHalfScale (juce::Graphics& g, const juce::Image& artwork, juce::Image& halfSizeCopy);
