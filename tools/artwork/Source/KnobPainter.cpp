#include "KnobPainter.h"

namespace
{
    juce::Rectangle<float> circle (juce::Point<float> centre, float radius)
    {
        return { centre.x - radius, centre.y - radius, radius * 2.0f, radius * 2.0f };
    }

    juce::Path annulus (juce::Point<float> centre, float inner, float outer)
    {
        juce::Path p;
        p.addEllipse (circle (centre, outer));
        p.addEllipse (circle (centre, inner));
        p.setUsingNonZeroWinding (false);
        return p;
    }

    // The top face sits inside the grip ring; the ring between them is the knob's fluted side.
    constexpr float topFraction = 0.80f;
}

juce::Image KnobPainter::paint (int size, const Style& style)
{
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    const juce::Point<float> centre ((float) size * 0.5f, (float) size * 0.5f);
    const auto radius = radiusFor (size, style);

    paintSkirt (g, centre, radius, style);
    paintTop (g, centre, radius * topFraction, style);
    paintPointer (g, centre, radius, style);
    return image;
}

void KnobPainter::paintSkirt (juce::Graphics& g, juce::Point<float> centre, float radius, const Style& style)
{
    const auto base = style.body;

    // Side of the cap: darker towards the rim, as the side falls away from the light above.
    juce::ColourGradient side (base.darker (0.25f), centre, base.darker (1.3f), centre.translated (radius, 0.0f), true);
    side.addColour (topFraction, base.darker (0.35f));
    side.addColour (0.93, base.darker (0.75f));
    g.setGradientFill (side);
    g.fillEllipse (circle (centre, radius));

    // Grip ridges: alternating lit and shaded flutes between the top face and the rim.
    const auto inner = radius * (topFraction + 0.02f);
    const auto outer = radius * 0.985f;
    const auto pitch = juce::MathConstants<float>::twoPi / (float) style.ridges;
    const auto halfWidth = pitch * 0.26f;

    for (int i = 0; i < style.ridges; ++i)
    {
        const auto a = (float) i * pitch;
        juce::Path flute;
        flute.startNewSubPath (centre.getPointOnCircumference (inner, a - halfWidth));
        flute.lineTo (centre.getPointOnCircumference (outer, a - halfWidth));
        flute.lineTo (centre.getPointOnCircumference (outer, a + halfWidth));
        flute.lineTo (centre.getPointOnCircumference (inner, a + halfWidth));
        flute.closeSubPath();
        g.setColour (juce::Colours::white.withAlpha (0.10f));
        g.fillPath (flute);

        juce::Path groove;
        const auto b = a + pitch * 0.5f;
        groove.startNewSubPath (centre.getPointOnCircumference (inner, b - halfWidth * 0.6f));
        groove.lineTo (centre.getPointOnCircumference (outer, b - halfWidth * 0.6f));
        groove.lineTo (centre.getPointOnCircumference (outer, b + halfWidth * 0.6f));
        groove.lineTo (centre.getPointOnCircumference (inner, b + halfWidth * 0.6f));
        groove.closeSubPath();
        g.setColour (juce::Colours::black.withAlpha (0.22f));
        g.fillPath (groove);
    }

    // Crisp outline so the knob stands off any background.
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.fillPath (annulus (centre, radius - juce::jmax (1.0f, radius * 0.02f), radius));
}

void KnobPainter::paintTop (juce::Graphics& g, juce::Point<float> centre, float top, const Style& style)
{
    const auto base = style.body;

    // A dark step where the top face meets the fluted side.
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.fillEllipse (circle (centre, top * 1.035f));

    juce::ColourGradient face (base.brighter (0.12f), centre, base.darker (0.18f), centre.translated (top, 0.0f), true);
    face.addColour (0.6, base);
    g.setGradientFill (face);
    g.fillEllipse (circle (centre, top));

    // Turned rings: a fine concentric grain, the same at every rotation.
    juce::Random random (style.turnedMetal ? 7321 : 1187);
    const auto ringAlpha = style.turnedMetal ? 0.07f : 0.025f;

    for (float r = top * 0.06f; r < top * 0.985f; r += juce::jmax (0.7f, top * 0.012f))
    {
        const auto lit = random.nextBool();
        g.setColour ((lit ? juce::Colours::white : juce::Colours::black).withAlpha (ringAlpha * random.nextFloat()));
        g.drawEllipse (circle (centre, r), juce::jmax (0.6f, top * 0.008f));
    }

    // Polished chamfer at the edge of the face.
    g.setColour (juce::Colours::white.withAlpha (0.16f));
    g.drawEllipse (circle (centre, top - top * 0.015f), juce::jmax (0.8f, top * 0.022f));

    // Shallow dish in the middle of the face.
    juce::ColourGradient dish (juce::Colours::black.withAlpha (0.10f), centre,
                               juce::Colours::transparentBlack, centre.translated (top * 0.28f, 0.0f), true);
    g.setGradientFill (dish);
    g.fillEllipse (circle (centre, top * 0.28f));
}

void KnobPainter::paintPointer (juce::Graphics& g, juce::Point<float> centre, float radius, const Style&)
{
    // From the rim to well above the middle, where the slider paints its value text.
    const auto width = juce::jmax (3.0f, radius * 0.085f);
    const auto tip = centre.y - radius * 0.95f;
    const auto tail = centre.y - radius * 0.42f;
    const juce::Rectangle<float> bar (centre.x - width * 0.5f, tip, width, tail - tip);

    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.fillRoundedRectangle (bar.expanded (juce::jmax (0.8f, width * 0.18f)), width * 0.6f);
    g.setColour (juce::Colour (0xfff2f0e9));
    g.fillRoundedRectangle (bar, width * 0.5f);
    g.setColour (juce::Colours::white.withAlpha (0.6f));
    g.fillRoundedRectangle (bar.withWidth (width * 0.4f).translated (width * 0.15f, 0.0f), width * 0.2f);
}
