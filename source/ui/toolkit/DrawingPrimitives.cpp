/*
 * Builds rounded shapes and paints the standard panel with its shadows. A style struct from one of
 * the two make functions, possibly changed by the caller, goes to drawPanelWithShadow, which tries
 * the cached panel first and otherwise paints layer by layer. The layers depend on their order:
 * the shadows use whatever brush the context holds on entry, and each later layer sets its own
 * brush and covers the ones before it.
 */
#include "DrawingPrimitives.h"
#include "PanelImageCache.h"

namespace
{
    // Height shares of the light band at the top and the dark band at the bottom of a panel.
    constexpr float sheenShare = 0.46f;
    // Together with the sheen's 0.46 this makes 0.98 of the panel's height, so the two bands
    // nearly meet in the middle.
    constexpr float shadeShare = 0.52f;
    // The bands sit inside the outline, this far from the panel's edge.
    constexpr float bandInset = 1.5f;

    // Ends one side of the outline and turns into the next. The square corner serves as the
    // control point of the curve, so the curve leaves and arrives along the two sides. With radius
    // 0 the end equals the corner, and a line does.
    void addCorner (juce::Path& path, float radius, juce::Point<float> corner, juce::Point<float> end)
    {
        if (radius > 0.0f)
            path.quadraticTo (corner, end);
        else
            path.lineTo (corner);
    }
}

juce::Path fillRoundedRectangle (juce::Rectangle<float> area, float topLeft, float topRight,
                                 float bottomLeft, float bottomRight)
{
    // Half the shorter side is the most that two corners on one side can both take without
    // crossing: in a 100 x 20 area a radius of 18 becomes 10. The lower bound of 0 keeps the
    // ranges below valid for an area of negative size.
    const auto limit = juce::jmax (0.0f, juce::jmin (area.getWidth(), area.getHeight()) * 0.5f);
    const auto tl = juce::jlimit (0.0f, limit, topLeft);
    const auto tr = juce::jlimit (0.0f, limit, topRight);
    const auto bl = juce::jlimit (0.0f, limit, bottomLeft);
    const auto br = juce::jlimit (0.0f, limit, bottomRight);

    const auto left = area.getX(), top = area.getY(), right = area.getRight(), bottom = area.getBottom();

    juce::Path path;
    path.setUsingNonZeroWinding (true);
    // The outline runs clockwise from the end of the top-left corner, and each line stops one
    // radius short of the next corner. The last corner comes back to this point, so closing the
    // path adds no visible edge.
    path.startNewSubPath (left + tl, top);
    path.lineTo (right - tr, top);
    addCorner (path, tr, { right, top }, { right, top + tr });
    path.lineTo (right, bottom - br);
    addCorner (path, br, { right, bottom }, { right - br, bottom });
    path.lineTo (left + bl, bottom);
    addCorner (path, bl, { left, bottom }, { left, bottom - bl });
    path.lineTo (left, top + tl);
    addCorner (path, tl, { left, top }, { left + tl, top });
    path.closeSubPath();
    return path;
}

void fillWithCornerRadii (juce::Graphics& g, juce::Rectangle<float> area, const std::array<float, 4>& radii)
{
    const auto [topLeft, topRight, bottomLeft, bottomRight] = radii;

    // The radii are compared as given, before any clamping, so different radii take the path even
    // if clamping would make them equal.
    if (topLeft == 0.0f && topRight == 0.0f && bottomLeft == 0.0f && bottomRight == 0.0f)
        g.fillRect (area);
    else if (topLeft == topRight && topLeft == bottomLeft && topLeft == bottomRight)
        g.fillRoundedRectangle (area, topLeft);
    else
        g.fillPath (fillRoundedRectangle (area, topLeft, topRight, bottomLeft, bottomRight));
}

void drawShadowLayer (juce::Graphics& g, juce::Rectangle<float> panel, float cornerRadius, juce::Colour colour,
                      int radius, float spread, float offset)
{
    if (colour.getAlpha() == 0)
        return;

    // Whole pixel sizes of at least 1 are needed for the shadow image, even when a negative spread
    // shrinks the panel to nothing. A panel 300 wide with spread 8 asks for a shape 316 wide.
    const auto width = juce::jmax (1, juce::roundToInt (juce::jmax (0.0f, panel.getWidth() + 2.0f * spread)));
    const auto height = juce::jmax (1, juce::roundToInt (juce::jmax (0.0f, panel.getHeight() + 2.0f * spread)));
    const auto& image = getCachedShadowImage (width, height, cornerRadius, colour, radius);
    // The blur reaches beyond the shape, so the image is larger by this margin on each side and
    // must be drawn that much further up and left. Radius 52 gives 2 x 52 + 6 = 110, so the 316
    // wide shape sits in an image 536 wide.
    const auto margin = shadowImageMargin (radius);

    // The image is a mask: its alpha lets the context's current brush through.
    g.drawImageAt (image,
                   juce::roundToInt (panel.getX() - spread) - margin,
                   juce::roundToInt (panel.getY() - spread + offset) - margin,
                   true);
}

PanelShadowStyle makeDefaultPanelStyle()
{
    PanelShadowStyle style;
    style.shadowColour1 = juce::Colours::black.withAlpha ((juce::uint8) 0x7A);
    style.shadowRadius1 = 52;
    style.shadowSpread1 = 8.0f;
    style.shadowOffsetY1 = 16.0f;
    style.shadowColour2 = juce::Colours::black.withAlpha ((juce::uint8) 0x3B);
    style.shadowRadius2 = 32;
    style.shadowSpread2 = 4.0f;
    style.shadowOffsetY2 = 5.0f;
    style.fillTop = juce::Colour::fromFloatRGBA (0.06f, 0.06f, 0.07f, 0.87f);
    style.fillBottom = juce::Colour::fromFloatRGBA (0.01f, 0.01f, 0.02f, 0.82f);
    style.outlineColour = juce::Colour::fromFloatRGBA (1.0f, 1.0f, 1.0f, 0.2f);
    style.sheenColour = juce::Colour::fromFloatRGBA (1.0f, 1.0f, 1.0f, 0.1f);
    style.shadeColour = juce::Colours::black.withAlpha ((juce::uint8) 0x3D);
    style.cornerRadius = 18.0f;
    style.outlineWidth = 1.0f;
    return style;
}

// The body runs from a lighter to a darker shade of the base. Each withAlpha replaces the alpha
// outright, so the base's own transparency has no effect: the body goes from 0xE6 (230 of 255,
// about 90%) to 0xD6 (214, about 84%).
PanelShadowStyle makeTintedPanelStyle (juce::Colour base)
{
    PanelShadowStyle style;
    style.shadowColour1 = juce::Colours::black.withAlpha ((juce::uint8) 0x4C);
    style.shadowRadius1 = 36;
    style.shadowSpread1 = 5.0f;
    style.shadowOffsetY1 = 10.0f;
    style.shadowColour2 = base.brighter (0.24f).withAlpha ((juce::uint8) 0x24);
    style.shadowRadius2 = 24;
    style.shadowSpread2 = 2.0f;
    style.shadowOffsetY2 = 2.0f;
    style.fillTop = base.brighter (0.16f).withAlpha ((juce::uint8) 0xE6);
    style.fillBottom = base.darker (0.24f).withAlpha ((juce::uint8) 0xD6);
    style.outlineColour = juce::Colours::white.withAlpha ((juce::uint8) 0x2E);
    style.sheenColour = juce::Colours::white.withAlpha ((juce::uint8) 0x08);
    style.shadeColour = juce::Colours::black.withAlpha ((juce::uint8) 0x2E);
    style.cornerRadius = 18.0f;
    style.outlineWidth = 1.0f;
    return style;
}

void drawPanelWithShadow (juce::Graphics& g, juce::Rectangle<float> panel, const PanelShadowStyle& style)
{
    // A false result means that the cache did not paint the panel, so the layers are drawn
    // directly.
    if (! drawCachedPanel (g, panel, style))
        drawPanelLayers (g, panel, style);
}

void drawPanelLayers (juce::Graphics& g, juce::Rectangle<float> panel, const PanelShadowStyle& style)
{
    const auto x = panel.getX(), y = panel.getY(), w = panel.getWidth(), h = panel.getHeight();

    juce::Path outline;
    outline.addRoundedRectangle (panel, style.cornerRadius);

    // Restores the caller's clip region and brush on return; both are changed below.
    const juce::Graphics::ScopedSaveState savedState (g);
    g.reduceClipRegion (outline);

    // Both shadows must come before the first gradient is set, because they are drawn through the
    // context's current brush. The clip above cuts off what spreads beyond the outline, so they
    // show only through the translucent body.
    drawShadowLayer (g, panel, style.cornerRadius, style.shadowColour1, style.shadowRadius1,
                     style.shadowSpread1, style.shadowOffsetY1);
    drawShadowLayer (g, panel, style.cornerRadius, style.shadowColour2, style.shadowRadius2,
                     style.shadowSpread2, style.shadowOffsetY2);

    g.setGradientFill (juce::ColourGradient (style.fillTop, x, y, style.fillBottom, x, y + h, false));
    g.fillRoundedRectangle (panel, style.cornerRadius);

    const auto bandX = x + bandInset;
    const auto bandTop = y + bandInset;
    const auto bandWidth = juce::jmax (w - 2.0f * bandInset, 0.0f);
    const auto innerHeight = juce::jmax (h - 2.0f * bandInset, 0.0f);
    const auto centreX = bandX + bandWidth * 0.5f;

    // For h = 200 the inner height is 197: the sheen is 92 high and spans 1.5 to 93.5, and the
    // shade is 104 high and spans 94.5 to 198.5. Below a height of 150 the bands overlap slightly,
    // since the insets take a fixed 3 pixels. The cap by the inner height matters only for panels
    // under about 6 pixels high.
    const auto sheenHeight = juce::jmin (innerHeight, sheenShare * h);
    // The fade ends in the same colour at alpha 0, so only the opacity changes along the band.
    g.setGradientFill (juce::ColourGradient (style.sheenColour, centreX, bandTop,
                                             style.sheenColour.withAlpha ((juce::uint8) 0), centreX, bandTop + sheenHeight,
                                             false));
    g.fillRect (juce::Rectangle<float> (bandX, bandTop, bandWidth, sheenHeight));

    const auto shadeHeight = juce::jmin (innerHeight, shadeShare * h);
    const auto shadeTop = bandTop + innerHeight - shadeHeight;
    g.setGradientFill (juce::ColourGradient (style.shadeColour.withAlpha ((juce::uint8) 0), centreX, shadeTop,
                                             style.shadeColour, centreX, shadeTop + shadeHeight, false));
    g.fillRect (juce::Rectangle<float> (bandX, shadeTop, bandWidth, shadeHeight));

    g.setColour (style.outlineColour);
    // A stroke is centred on its line, so half a pixel of inset puts a 1 pixel outline wholly
    // inside the panel. A wider one would lose its outer part to the clip.
    g.drawRoundedRectangle (x + 0.5f, y + 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f),
                            style.cornerRadius, style.outlineWidth);
}
