#pragma once

#include <juce_graphics/juce_graphics.h>

/** Draws a knob seen from above, pointer at 12 o'clock, on a transparent square.

    The editor rotates the whole picture to the value, so all shading here is rotationally
    symmetric (radial gradients and turned rings); the directional light, the cast shadow, comes
    from the background under the knob. Only the grip ridges and the pointer turn visibly. */
class KnobPainter
{
public:
    struct Style
    {
        juce::Colour body;          // main colour of the cap
        bool turnedMetal = false;   // fine machined rings on the top face
        float radiusFraction = 0.8f; // knob radius as a fraction of half the image size
        int ridges = 40;            // grip ridges around the edge
    };

    static juce::Image paint (int size, const Style& style);

    /** Knob radius in pixels of an image of the given size. */
    static float radiusFor (int size, const Style& style) { return (float) size * 0.5f * style.radiusFraction; }

private:
    static void paintSkirt (juce::Graphics&, juce::Point<float> centre, float radius, const Style&);
    static void paintTop (juce::Graphics&, juce::Point<float> centre, float radius, const Style&);
    static void paintPointer (juce::Graphics&, juce::Point<float> centre, float radius, const Style&);
};
