#pragma once

#include <juce_graphics/juce_graphics.h>

/** Draws a fader cap seen from the front on a transparent image: a moulded block lit from above
    with grip ridges and a light centre line that marks the value. The cap does not rotate, so it
    carries its own directional shading. */
class FaderCapPainter
{
public:
    struct Style
    {
        juce::Colour body;
        juce::Colour line { 0xfff2f0e9 };
    };

    static juce::Image paint (int width, int height, const Style& style);
};
