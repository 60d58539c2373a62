#pragma once

#include <juce_graphics/juce_graphics.h>

/** Draws a knob seen from above, pointer at 12 o'clock, on a transparent square.

    The editor rotates the whole picture to the value, so all shading here is rotationally
    symmetric (radial gradients and turned rings); the directional light, the cast shadow, comes
    from the background under the knob. Only the grip flutes and the pointer turn visibly. */
class KnobPainter
{
public:
    struct Style
    {
        juce::Colour top;                    // the cap's face
        juce::Colour skirt;                  // the fluted side around it
        juce::Colour pointer { 0xfff2f0e9 };
        bool turnedMetal = false;            // fine machined rings on the face
        float radiusFraction = 0.8f;         // knob radius as a fraction of half the image size
        int flutes = 60;
        juce::Colour rim {};                 // optional light edge for knobs that sit on dark panels
    };

    static juce::Image paint (int size, const Style& style);

    /** Radius fraction of the large knobs; the background's knob seats and shadows follow it. */
    static constexpr float largeKnobRadiusFraction = 0.8f;

private:
    static void paintSkirt (juce::Graphics&, juce::Point<float> centre, float radius, const Style&);
    static void paintFace (juce::Graphics&, juce::Point<float> centre, float radius, const Style&);
    static void paintPointer (juce::Graphics&, juce::Point<float> centre, float radius, const Style&);
};
