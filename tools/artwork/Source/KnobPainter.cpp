#include "KnobPainter.h"

namespace
{
    juce::Rectangle<float> circle (juce::Point<float> centre, float radius)
    {
        return { centre.x - radius, centre.y - radius, radius * 2.0f, radius * 2.0f };
    }

    // The face sits inside the fluted side; both as fractions of the knob radius.
    constexpr float faceFraction = 0.78f;
}

juce::Image KnobPainter::paint (int size, const Style& style)
{
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);

    const juce::Point<float> centre ((float) size * 0.5f, (float) size * 0.5f);
    const auto radius = (float) size * 0.5f * style.radiusFraction;

    paintSkirt (g, centre, radius, style);
    paintFace (g, centre, radius * faceFraction, style);
    paintPointer (g, centre, radius, style);
    return image;
}

void KnobPainter::paintSkirt (juce::Graphics& g, juce::Point<float> centre, float radius, const Style& style)
{
    const auto base = style.skirt;

    // The side falls away from the light above: brightest where it meets the face.
    juce::ColourGradient side (base, centre, base.darker (1.2f), centre.translated (radius, 0.0f), true);
    side.addColour (faceFraction, base.brighter (0.15f));
    side.addColour (0.9, base.darker (0.35f));
    g.setGradientFill (side);
    g.fillEllipse (circle (centre, radius));

    // Flutes: fine alternating lit and shaded lines around the side.
    const auto inner = radius * (faceFraction + 0.03f);
    const auto outer = radius * 0.975f;
    const auto lineWidth = juce::jmax (0.8f, radius * 0.018f);

    for (int i = 0; i < style.flutes; ++i)
    {
        const auto a = juce::MathConstants<float>::twoPi * (float) i / (float) style.flutes;
        const auto b = a + juce::MathConstants<float>::pi / (float) style.flutes;
        g.setColour (juce::Colours::white.withAlpha (0.09f));
        g.drawLine ({ centre.getPointOnCircumference (inner, a), centre.getPointOnCircumference (outer, a) }, lineWidth);
        g.setColour (juce::Colours::black.withAlpha (0.28f));
        g.drawLine ({ centre.getPointOnCircumference (inner, b), centre.getPointOnCircumference (outer, b) }, lineWidth * 1.2f);
    }

    // A crisp rim so the knob stands off any background.
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.drawEllipse (circle (centre, radius - lineWidth * 0.5f), lineWidth);

    if (! style.rim.isTransparent())
    {
        g.setColour (style.rim);
        g.drawEllipse (circle (centre, radius - lineWidth * 1.5f), lineWidth);
    }
}

void KnobPainter::paintFace (juce::Graphics& g, juce::Point<float> centre, float face, const Style& style)
{
    const auto base = style.top;

    // The face stands a step above the side; the step throws a thin shadow ring.
    juce::ColourGradient step (juce::Colours::black.withAlpha (0.55f), centre, juce::Colours::transparentBlack,
                               centre.translated (face * 1.07f, 0.0f), true);
    step.addColour (0.93, juce::Colours::black.withAlpha (0.55f));
    g.setGradientFill (step);
    g.fillEllipse (circle (centre, face * 1.07f));

    // Slightly domed face: lit in the middle, darker towards the edge.
    juce::ColourGradient dome (base.brighter (0.18f), centre, base.darker (0.32f), centre.translated (face, 0.0f), true);
    dome.addColour (0.55, base.brighter (0.04f));
    dome.addColour (0.85, base.darker (0.1f));
    g.setGradientFill (dome);
    g.fillEllipse (circle (centre, face));

    if (style.turnedMetal)
    {
        // Turned rings: a fine concentric grain, the same at every rotation.
        juce::Random random (7321);
        const auto pitch = juce::jmax (0.7f, face * 0.011f);

        for (float r = face * 0.04f; r < face * 0.97f; r += pitch)
        {
            const auto lit = random.nextBool();
            g.setColour ((lit ? juce::Colours::white : juce::Colours::black).withAlpha (0.04f * random.nextFloat()));
            g.drawEllipse (circle (centre, r), pitch * 0.8f);
        }
    }

    // Polished chamfer round the face's edge, with a fine dark line inside it.
    const auto chamfer = juce::jmax (0.9f, face * 0.03f);
    g.setColour (juce::Colours::white.withAlpha (0.22f));
    g.drawEllipse (circle (centre, face - chamfer * 0.5f), chamfer);
    g.setColour (juce::Colours::black.withAlpha (0.18f));
    g.drawEllipse (circle (centre, face - chamfer * 1.5f), chamfer * 0.6f);
}

void KnobPainter::paintPointer (juce::Graphics& g, juce::Point<float> centre, float radius, const Style& style)
{
    // From the rim to well above the middle, where the slider paints its value text.
    const auto width = juce::jmax (3.0f, radius * 0.085f);
    const auto tip = centre.y - radius * 0.93f;
    const auto tail = centre.y - radius * 0.40f;
    const juce::Rectangle<float> bar (centre.x - width * 0.5f, tip, width, tail - tip);

    g.setColour (juce::Colours::black.withAlpha (0.4f));
    g.fillRoundedRectangle (bar.expanded (juce::jmax (0.8f, width * 0.2f)), width * 0.7f);
    g.setColour (style.pointer);
    g.fillRoundedRectangle (bar, width * 0.5f);
}
