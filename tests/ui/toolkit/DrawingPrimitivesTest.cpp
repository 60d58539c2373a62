/*
 * Checks the drawing helpers from the bottom up: rounded paths, style records, blurred shadow
 * images with their cache, single shadow layers, then a whole panel. Drawing tests paint into a
 * cleared software image and read pixels back afterwards. Placement is judged by the
 * alpha-weighted centre, which doesn't depend on the exact blur, while emptiness is judged pixel
 * by pixel. The cache outlives a single call, so its test compares addresses of entries and not
 * just their contents.
 */
#include "ui/toolkit/DrawingPrimitives.h"

#include <gtest/gtest.h>

namespace
{
    // Turns a path into text, so that two paths compare equal only if their segments and written
    // coordinates match, and a failure prints both.
    juce::String describe (const juce::Path& path) { return path.toString(); }

    // The image is cleared on creation, so any alpha found later was drawn by the test. The
    // software type keeps the pixels in plain memory, where they can be read back on every
    // platform.
    juce::Image clearImage (int width, int height)
    {
        return juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    }

    // Alpha-weighted centre of an image's content.
    juce::Point<double> centreOfAlpha (const juce::Image& image)
    {
        double total = 0.0, x = 0.0, y = 0.0;

        for (int py = 0; py < image.getHeight(); ++py)
            for (int px = 0; px < image.getWidth(); ++px)
            {
                // Pixels count at their index and not at their middle, so a symmetric image of
                // width w has its centre at (w - 1) / 2.
                const auto alpha = (double) image.getPixelAt (px, py).getAlpha();
                total += alpha;
                x += alpha * px;
                y += alpha * py;
            }

        // A fully transparent image has no centre; it gives the origin instead of dividing by
        // zero.
        return total > 0.0 ? juce::Point<double> { x / total, y / total } : juce::Point<double> {};
    }

    bool isTransparent (const juce::Image& image, int x, int y) { return image.getPixelAt (x, y).getAlpha() == 0; }
}

TEST (RoundedRectanglePath, RadiiAreClampedToHalfTheShorterSideAndNegativeOnesAreSquare)
{
    const juce::Rectangle<float> area (10.0f, 20.0f, 40.0f, 16.0f);

    // The shorter side is 16, so the limit is 8 for each corner, and even 8.5 is cut to it.
    EXPECT_EQ (describe (fillRoundedRectangle (area, 100.0f, 9.0f, 8.5f, 1000.0f)),
               describe (fillRoundedRectangle (area, 8.0f, 8.0f, 8.0f, 8.0f)));
    EXPECT_EQ (describe (fillRoundedRectangle (area, -3.0f, 0.0f, -0.1f, 0.0f)),
               describe (fillRoundedRectangle (area, 0.0f, 0.0f, 0.0f, 0.0f)));
    // Rounding as far as it goes must not shrink the shape: the path still touches all four sides
    // of the area.
    EXPECT_EQ (fillRoundedRectangle (area, 100.0f, 100.0f, 100.0f, 100.0f).getBounds(), area);
}

TEST (RoundedRectanglePath, EachCornerIsRoundOnlyWhereItsRadiusIsAboveZero)
{
    // Radii top-left, top-right, bottom-left, bottom-right: the shape of a button rounded on the left.
    const juce::Rectangle<float> area (0.0f, 0.0f, 60.0f, 30.0f);
    const auto path = fillRoundedRectangle (area, 12.0f, 0.0f, 12.0f, 0.0f);

    // The test points lie half a pixel in from the corners. With a radius of 12 the arc's centre
    // is 11.5 pixels away in both directions, about 16.3 in all, so such a point is outside a
    // round corner but inside a square one.
    const struct { juce::Point<float> nearCorner; bool inside; } cases[] = {
        { { 0.5f, 0.5f }, false },   // top-left
        { { 59.5f, 0.5f }, true },   // top-right
        { { 0.5f, 29.5f }, false },  // bottom-left
        { { 59.5f, 29.5f }, true },  // bottom-right
        { { 30.0f, 15.0f }, true },
    };

    for (const auto& c : cases)
        EXPECT_EQ (path.contains (c.nearCorner), c.inside) << c.nearCorner.toString();

    EXPECT_TRUE (path.isUsingNonZeroWinding());
}

TEST (RoundedRectanglePath, ZeroSizedAreasGiveADegenerateClosedPath)
{
    // No width, no height, and neither: the radii shrink to 0 with the shorter side, and the path
    // must still be closed and keep its position.
    for (const auto area : { juce::Rectangle<float> (5.0f, 7.0f, 0.0f, 30.0f),
                             juce::Rectangle<float> (5.0f, 7.0f, 30.0f, 0.0f),
                             juce::Rectangle<float> (5.0f, 7.0f, 0.0f, 0.0f) })
    {
        const auto path = fillRoundedRectangle (area, 12.0f, 12.0f, 12.0f, 12.0f);
        EXPECT_EQ (path.getBounds(), area);
        // In the text form of a JUCE path, z closes a subpath.
        EXPECT_TRUE (describe (path).trim().endsWith ("z")) << describe (path);
        EXPECT_FALSE (path.contains (area.getCentre()));
    }
}

TEST (PanelStyles, StandardStylesHoldTheirColoursAndSizes)
{
    const auto standard = makeDefaultPanelStyle();
    // The tint given is the grey 4C. The expected fill runs from a lighter 64 at the top to a
    // darker 3D at the bottom, and the second shadow takes a grey too, while the outline stays
    // white.
    const auto tinted = makeTintedPanelStyle (juce::Colour (0xFF4C4C4Cu));

    const struct { juce::Colour actual; juce::uint32 expected; const char* field; } colours[] = {
        { standard.shadowColour1, 0x7A000000u, "default shadowColour1" },
        { standard.shadowColour2, 0x3B000000u, "default shadowColour2" },
        { standard.fillTop, 0xDE0F0F12u, "default fillTop" },
        { standard.fillBottom, 0xD1030305u, "default fillBottom" },
        { standard.outlineColour, 0x33FFFFFFu, "default outlineColour" },
        { standard.sheenColour, 0x1AFFFFFFu, "default sheenColour" },
        { standard.shadeColour, 0x3D000000u, "default shadeColour" },
        { tinted.shadowColour1, 0x4C000000u, "tinted shadowColour1" },
        { tinted.shadowColour2, 0x246E6E6Eu, "tinted shadowColour2" },
        { tinted.fillTop, 0xE6646464u, "tinted fillTop" },
        { tinted.fillBottom, 0xD63D3D3Du, "tinted fillBottom" },
        { tinted.outlineColour, 0x2EFFFFFFu, "tinted outlineColour" },
        { tinted.sheenColour, 0x08FFFFFFu, "tinted sheenColour" },
        { tinted.shadeColour, 0x2E000000u, "tinted shadeColour" },
    };

    // The raw ARGB values are compared, so a change in alpha alone fails as well, and the message
    // names the field.
    for (const auto& c : colours)
        EXPECT_EQ (c.actual.getARGB(), c.expected) << c.field << " is " << c.actual.toString();

    EXPECT_EQ (std::make_tuple (standard.shadowRadius1, standard.shadowSpread1, standard.shadowOffsetY1,
                                standard.shadowRadius2, standard.shadowSpread2, standard.shadowOffsetY2),
               std::make_tuple (52, 8.0f, 16.0f, 32, 4.0f, 5.0f));
    EXPECT_EQ (std::make_tuple (tinted.shadowRadius1, tinted.shadowSpread1, tinted.shadowOffsetY1,
                                tinted.shadowRadius2, tinted.shadowSpread2, tinted.shadowOffsetY2),
               std::make_tuple (36, 5.0f, 10.0f, 24, 2.0f, 2.0f));
    EXPECT_EQ (std::make_tuple (standard.cornerRadius, standard.outlineWidth, tinted.cornerRadius, tinted.outlineWidth),
               std::make_tuple (18.0f, 1.0f, 18.0f, 1.0f));

    // A record filled by no style function.
    const PanelShadowStyle blank;
    EXPECT_EQ (blank.shadowColour1, juce::Colour());
    EXPECT_EQ (std::make_tuple (blank.shadowRadius1, blank.shadowSpread1, blank.shadowOffsetY1, blank.shadowRadius2,
                                blank.shadowSpread2, blank.shadowOffsetY2, blank.cornerRadius, blank.outlineWidth),
               std::make_tuple (52, 8.0f, 16.0f, 28, 2.0f, 3.0f, 18.0f, 1.0f));
}

TEST (ShadowImages, ShapeSitsInsideAMarginOfTwiceTheRadiusPlusSix)
{
    // A radius of 10 gives 2 * 10 + 6 = 26 on each side. The blur is limited to between 2 and 254;
    // the lower limit also applies to the margin, the upper one doesn't.
    const struct { int width, height, radius, margin; } cases[] = {
        { 40, 20, 10, 26 },
        { 0, -5, 2, 10 },     // smaller than a pixel: a 1 x 1 shape
        { 3, 3, 0, 10 },      // blurs as 2
        { 8, 4, 300, 606 },   // blurs as 254 in a margin of its own radius
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (shadowImageMargin (c.radius), c.margin);
        const auto image = makeShadowImage (c.width, c.height, 4.0f, juce::Colours::black, c.radius);
        EXPECT_EQ (image.getFormat(), juce::Image::ARGB);
        // A width of 0 counts as 1, so the second case is 1 + 2 * 10 = 21 pixels wide.
        EXPECT_EQ (image.getWidth(), juce::jmax (c.width, 1) + 2 * c.margin) << c.width << " x " << c.height;
        EXPECT_EQ (image.getHeight(), juce::jmax (c.height, 1) + 2 * c.margin) << c.width << " x " << c.height;
    }

    // The blurred shape is centred in its image.
    const auto image = makeShadowImage (40, 20, 6.0f, juce::Colours::black, 10);
    const auto centre = centreOfAlpha (image);
    // The image is 92 x 72, so the expected centre is 45.5, 35.5 in pixel indices.
    EXPECT_NEAR (centre.x, (image.getWidth() - 1) / 2.0, 0.01);
    EXPECT_NEAR (centre.y, (image.getHeight() - 1) / 2.0, 0.01);
}

TEST (ShadowImages, CacheReturnsOneImagePerKeyAndAnotherForAChangedKey)
{
    const auto colour = juce::Colours::black.withAlpha ((juce::uint8) 0x40);
    // This reference is used after many more images have been added, so entries must keep their
    // address while the cache grows.
    const auto& first = getCachedShadowImage (91, 37, 12.0f, colour, 9);

    EXPECT_EQ (&getCachedShadowImage (91, 37, 12.0f, colour, 9), &first);
    // The same pixel data shows that the second call didn't draw the image again into the same
    // entry.
    EXPECT_EQ (getCachedShadowImage (91, 37, 12.0f, colour, 9).getPixelData(), first.getPixelData());
    // The corner radius is part of the key in hundredths: 12.004 becomes 1200 like 12.0, while
    // 12.01 below becomes 1201.
    EXPECT_EQ (&getCachedShadowImage (91, 37, 12.004f, colour, 9), &first);   // same hundredth of a pixel

    // Changes one part of the key at a time, by a small step, so that a part left out of the key
    // shows up by name.
    const struct { const juce::Image* image; const char* change; } changed[] = {
        { &getCachedShadowImage (92, 37, 12.0f, colour, 9), "width" },
        { &getCachedShadowImage (91, 38, 12.0f, colour, 9), "height" },
        { &getCachedShadowImage (91, 37, 12.01f, colour, 9), "corner radius" },
        { &getCachedShadowImage (91, 37, 12.0f, colour.withAlpha ((juce::uint8) 0x41), 9), "colour" },
        { &getCachedShadowImage (91, 37, 12.0f, colour, 10), "blur radius" },
    };

    for (const auto& c : changed)
        EXPECT_NE (c.image, &first) << c.change;

    // Blur radii below 2 share the entry of 2; radii above 254 keep entries of their own.
    EXPECT_EQ (&getCachedShadowImage (20, 10, 3.0f, colour, -4), &getCachedShadowImage (20, 10, 3.0f, colour, 2));
    EXPECT_EQ (&getCachedShadowImage (20, 10, 3.0f, colour, 1), &getCachedShadowImage (20, 10, 3.0f, colour, 2));
    EXPECT_NE (&getCachedShadowImage (20, 10, 3.0f, colour, 255), &getCachedShadowImage (20, 10, 3.0f, colour, 254));
    // The margin for 255 is 2 * 255 + 6 = 516, so the image follows the radius asked for even
    // though the blur stops at 254.
    EXPECT_EQ (getCachedShadowImage (20, 10, 3.0f, colour, 255).getWidth(), 20 + 2 * 516);
}

TEST (ShadowLayers, LayerLiesUnderThePanelGrownBySpreadAndMovedDownByOffset)
{
    auto image = clearImage (200, 160);
    {
        // The inner scope ends the Graphics object before any pixel is read, so its drawing is
        // finished by then.
        juce::Graphics g (image);
        drawShadowLayer (g, { 60.0f, 40.0f, 50.0f, 30.0f }, 6.0f, juce::Colours::black, 4, 3.0f, 12.0f);
    }

    // Grown by 3 on each side the shape spans 57..113 x 37..73, moved down by 12.
    const auto centre = centreOfAlpha (image);
    // The shape covers columns 57 to 112 and, once moved, rows 49 to 84, which puts the centre at
    // 84.5, 66.5 in pixel indices.
    EXPECT_NEAR (centre.x, 84.5, 0.05);
    EXPECT_NEAR (centre.y, 66.5, 0.05);
    EXPECT_EQ (image.getPixelAt (85, 67).getAlpha(), 255);
    // With a margin of 2 * 4 + 6 = 14 the shadow reaches up to row 49 - 14 = 35 at most, so row 30
    // stays empty.
    EXPECT_TRUE (isTransparent (image, 85, 30));
}

TEST (ShadowLayers, ColourReachesThePictureOnlyAsAMaskForTheCurrentBrush)
{
    auto image = clearImage (120, 120);
    {
        juce::Graphics g (image);
        drawShadowLayer (g, { 30.0f, 30.0f, 40.0f, 40.0f }, 4.0f, juce::Colours::transparentBlack, 8, 2.0f, 2.0f);
        // Red at zero alpha is a different colour value from transparent black, but it must leave
        // the picture just as empty. The scan below covers both layers.
        drawShadowLayer (g, { 30.0f, 30.0f, 40.0f, 40.0f }, 4.0f, juce::Colours::red.withAlpha ((juce::uint8) 0), 8, 2.0f, 2.0f);
    }

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ASSERT_TRUE (isTransparent (image, x, y)) << x << ", " << y;

    {
        juce::Graphics g (image);
        // The brush is blue and the shadow red. The pixel checked afterwards is pure blue, so
        // callers have to set the brush to the colour they want before drawing a layer.
        g.setColour (juce::Colours::blue);
        drawShadowLayer (g, { 30.0f, 30.0f, 40.0f, 40.0f }, 4.0f, juce::Colours::red, 8, 0.0f, 0.0f);
    }

    EXPECT_EQ (image.getPixelAt (50, 50), juce::Colours::blue);
}

TEST (Panels, NothingOfAPanelIsDrawnOutsideItsRoundedOutline)
{
    const juce::Rectangle<float> panel (40.0f, 30.0f, 120.0f, 80.0f);

    // The second pass draws at two device pixels per unit, so a shadow or clip worked out in the
    // wrong units shows up.
    for (const auto scale : { 1.0f, 2.0f })
    {
        auto image = clearImage (juce::roundToInt (200 * scale), juce::roundToInt (160 * scale));
        {
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (scale));
            drawPanelWithShadow (g, panel, makeDefaultPanelStyle());
        }

        // A device pixel of the outline's own antialiasing around it, then nothing at all: not the
        // shadows below the panel, not the rounded-off corners.
        juce::Path edge;
        // Growing the rectangle by one device pixel and the radius by the same amount keeps the
        // corner arcs concentric, so the tolerance is one pixel all the way round.
        edge.addRoundedRectangle ((panel * scale).expanded (1.0f), 18.0f * scale + 1.0f);

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (! edge.contains ((float) x + 0.5f, (float) y + 0.5f))
                    ASSERT_TRUE (isTransparent (image, x, y)) << x << ", " << y << " at " << scale << "x";

        // This point is inside the panel's rectangle but about 24 units from the corner arc's
        // centre at 58, 48, beyond the radius of 18, so it belongs to the cut-off corner.
        EXPECT_TRUE (isTransparent (image, juce::roundToInt (41 * scale), juce::roundToInt (31 * scale)));
        // The middle must be well covered: the two fill colours have alphas of 222 and 209, both
        // above the limit.
        EXPECT_GT (image.getPixelAt (juce::roundToInt (100 * scale), juce::roundToInt (70 * scale)).getAlpha(), 200);
    }
}
