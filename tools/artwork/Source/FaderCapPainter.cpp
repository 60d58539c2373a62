#include "FaderCapPainter.h"

juce::Image FaderCapPainter::paint (int width, int height, const Style& style)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);

    const auto h = (float) height;
    const auto unit = h / 82.0f; // the design is made for an 82-pixel-high cap
    const auto outer = juce::Rectangle<float> (0.0f, 0.0f, (float) width, h).reduced (2.0f * unit, 1.5f * unit);
    const auto corner = 9.0f * unit;
    const auto base = style.body;

    // Contact shadow under the cap, inside the image so the cap never looks pasted on.
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.fillRoundedRectangle (outer.translated (0.0f, 1.5f * unit), corner);

    // Body: lit top face falling off towards the bottom.
    const auto body = outer.withTrimmedBottom (1.5f * unit);
    juce::ColourGradient fill (base.brighter (0.35f), 0.0f, body.getY(), base.darker (0.55f), 0.0f, body.getBottom(), false);
    fill.addColour (0.12, base.brighter (0.12f));
    fill.addColour (0.5, base);
    fill.addColour (0.88, base.darker (0.3f));
    g.setGradientFill (fill);
    g.fillRoundedRectangle (body, corner);

    // Side walls darken a little, so the block reads as rounded.
    juce::ColourGradient sides (juce::Colours::black.withAlpha (0.22f), body.getX(), 0.0f,
                                juce::Colours::black.withAlpha (0.22f), body.getRight(), 0.0f, false);
    sides.addColour (0.18, juce::Colours::transparentBlack);
    sides.addColour (0.82, juce::Colours::transparentBlack);
    g.setGradientFill (sides);
    g.fillRoundedRectangle (body, corner);

    // Grip ridges above and below the centre line.
    const auto centreY = h * 0.5f;
    const auto ridgeInset = juce::jmax (6.0f * unit, body.getWidth() * 0.12f);
    const auto ridgeLeft = body.getX() + ridgeInset;
    const auto ridgeWidth = body.getWidth() - 2.0f * ridgeInset;

    for (int i = 1; i <= 3; ++i)
    {
        for (auto side : { -1.0f, 1.0f })
        {
            const auto y = centreY + side * (6.0f + (float) i * 7.5f) * unit;
            g.setColour (juce::Colours::black.withAlpha (0.35f));
            g.fillRoundedRectangle ({ ridgeLeft, y - 1.25f * unit, ridgeWidth, 2.5f * unit }, 1.2f * unit);
            g.setColour (juce::Colours::white.withAlpha (0.16f));
            g.fillRoundedRectangle ({ ridgeLeft, y + 1.25f * unit, ridgeWidth, 1.5f * unit }, 0.75f * unit);
        }
    }

    // Centre line: the value mark, across the full face.
    const auto lineHeight = 4.0f * unit;
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.fillRect (juce::Rectangle<float> (body.getX() + 1.0f * unit, centreY - lineHeight * 0.5f - 1.0f * unit,
                                        body.getWidth() - 2.0f * unit, lineHeight + 2.0f * unit));
    g.setColour (style.line);
    g.fillRect (juce::Rectangle<float> (body.getX() + 1.0f * unit, centreY - lineHeight * 0.5f,
                                        body.getWidth() - 2.0f * unit, lineHeight));

    // Highlight along the top edge and a dark rim around the block.
    g.setColour (juce::Colours::white.withAlpha (0.35f));
    g.drawLine (body.getX() + corner, body.getY() + 1.0f * unit, body.getRight() - corner, body.getY() + 1.0f * unit, 1.2f * unit);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.drawRoundedRectangle (body.reduced (0.5f * unit), corner, 1.0f * unit);
    return image;
}
