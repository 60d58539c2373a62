/*
 * Checks that a panel painted from a composed, cached image matches the same panel painted layer
 * by layer, and which panels get such an image. The pixel tests paint twice from one background
 * and transform, with drawPanelWithShadow and with drawPanelLayers, and compare the results. The
 * cache tests ask getCachedPanelImage directly and use the address it returns as the image's
 * identity. Those pointers are read after the asking context is gone, so the tests rely on images
 * that outlive a single paint.
 */
#include "support/Snapshot.h"
#include "ui/toolkit/PanelImageCache.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
    // Leaves room for the panels at device size: in the layer comparison the lowest edge is that
    // of the 2x menu, at 3 * 2 + 90 * 2 = 186.
    constexpr int targetWidth = 300, targetHeight = 200;

    // Each of the six layers' blends truncates to 8 bits; composed first, they truncate in another
    // order, a level at most for each. Most pixels of a panel come out equal or a level apart.
    constexpr int roundingBound = 6;

    // A context into a copy of the background, with the scale and device origin of a component paint.
    struct Target
    {
        // Plain juce::Image copies share their pixels, so without createCopy the first paint would
        // change the background used by the second.
        Target (const juce::Image& background, juce::AffineTransform transform)
            : image (background.createCopy()), g (image)
        {
            g.addTransform (transform);
        }

        juce::Image image;
        // Must stay declared after the image: members are built in this order, and the context is
        // constructed on the image and has to be destroyed before it.
        juce::Graphics g;
    };

    juce::Image opaqueBackground()
    {
        // Created uncleared because the next statement fills it completely. The software type
        // gives a context with the framework's software renderer; the last test shows that another
        // renderer gets no cached image.
        juce::Image image (juce::Image::ARGB, targetWidth, targetHeight, false, juce::SoftwareImageType());
        image.clear (image.getBounds(), juce::Colour (0xFF2D2D2Du));
        return image;
    }

    // Every pixel a colour and an alpha of its own, transparent and opaque ones among them.
    juce::Image busyBackground()
    {
        juce::Image image (juce::Image::ARGB, targetWidth, targetHeight, true, juce::SoftwareImageType());
        // The fixed seed makes the pixels the same on every call and every run, so a measured
        // difference can be reproduced.
        juce::Random random (0x7A51);

        for (int y = 0; y < targetHeight; ++y)
            for (int x = 0; x < targetWidth; ++x)
                image.setPixelAt (x, y, juce::Colour ((juce::uint32) random.nextInt()));

        return image;
    }

    // The largest difference of any channel of any premultiplied pixel.
    int maxChannelDifference (const juce::Image& a, const juce::Image& b)
    {
        // Both images must have the same size and format, since the loops take their limits from
        // the first one alone.
        const juce::Image::BitmapData pa (a, juce::Image::BitmapData::readOnly), pb (b, juce::Image::BitmapData::readOnly);
        int largest = 0;

        // For these ARGB images the pixel stride is 4 bytes, so alpha is compared along with the
        // three colours.
        for (int y = 0; y < pa.height; ++y)
            for (int x = 0; x < pa.width; ++x)
                for (int channel = 0; channel < pa.pixelStride; ++channel)
                    largest = juce::jmax (largest, std::abs ((int) pa.getPixelPointer (x, y)[channel]
                                                             - (int) pb.getPixelPointer (x, y)[channel]));

        return largest;
    }

    using Painter = std::function<void (juce::Graphics&, juce::Rectangle<float>, const PanelShadowStyle&)>;

    // The returned image shares the target's pixels, which stay alive after the context is
    // destroyed. Since the composed and the layered drawing functions both fit Painter, this one
    // helper produces either side of a comparison.
    juce::Image paint (const juce::Image& background, juce::AffineTransform transform, juce::Rectangle<float> panel,
                       const PanelShadowStyle& style, const Painter& painter)
    {
        Target target (background, transform);
        painter (target.g, panel, style);
        return target.image;
    }

    // Overrides the radius of the default style; the "standard radius 18" case uses that style
    // untouched, so both radii are covered.
    PanelShadowStyle dialogStyle()
    {
        auto style = makeDefaultPanelStyle();
        style.cornerRadius = 12.0f;
        return style;
    }

    PanelShadowStyle menuStyle()
    {
        auto style = makeTintedPanelStyle (juce::Colour (0xFF4C4C4Cu));
        style.cornerRadius = 12.0f;
        return style;
    }

    // A shadow with a sharp edge well inside the panel, seen through a thin body: where it falls shows.
    PanelShadowStyle sharpShadowStyle()
    {
        auto style = dialogStyle();
        style.shadowColour1 = juce::Colours::black;
        // The small radius keeps the shadow's edge narrow and the spread of -12 pulls it inside
        // the panel. With the fill at alpha 0x60, about 38 percent, the edge shows through, so a
        // shadow placed a pixel off changes the result instead of hiding under the body.
        style.shadowRadius1 = 2;
        style.shadowSpread1 = -12.0f;
        style.fillTop = style.fillTop.withAlpha ((juce::uint8) 0x60);
        style.fillBottom = style.fillBottom.withAlpha ((juce::uint8) 0x60);
        return style;
    }

    // The target only supplies a context with the wanted transform and is dropped on return, so
    // its background has no bearing on the result. Null means that this panel gets no composed
    // image.
    const juce::Image* cachedImageFor (juce::AffineTransform transform, juce::Rectangle<float> panel, const PanelShadowStyle& style)
    {
        Target target (opaqueBackground(), transform);
        return getCachedPanelImage (target.g, panel, style);
    }
}

TEST (PanelImageCache, ComposedPanelGivesTheLayerByLayerPixelsWithinRounding)
{
    const auto opaque = opaqueBackground(), busy = busyBackground();
    // The translation comes first, so the scale multiplies it as well: scaled (2, 10, 6) puts the
    // panel's origin at device pixel 20, 12, as for a component at 10, 6 in a window shown at 2x.
    const auto scaled = [] (float scale, float x, float y) { return juce::AffineTransform::translation (x, y).scaled (scale); };

    // In these cases the panel's edges fall on whole device pixels, which a composed image needs.
    // At 2x a panel at x = 20.5 and 90 wide runs from 41 to 221; at 1.5x the one moved by 12, 8
    // starts at 18, 12 and measures 180 by 120.
    const struct
    {
        const char* name;
        juce::AffineTransform transform;
        juce::Rectangle<float> panel;
        PanelShadowStyle style;
    } cases[] = {
        { "1x, a component's origin", juce::AffineTransform::translation (23.0f, 17.0f), { 0.0f, 0.0f, 160.0f, 96.0f }, dialogStyle() },
        { "1x, the preset menu", juce::AffineTransform::translation (40.0f, 9.0f), { 0.0f, 0.0f, 120.0f, 170.0f }, menuStyle() },
        { "1x, standard radius 18", {}, { 31.0f, 12.0f, 200.0f, 110.0f }, makeDefaultPanelStyle() },
        { "2x, a component's origin", scaled (2.0f, 10.0f, 6.0f), { 0.0f, 0.0f, 90.0f, 60.0f }, dialogStyle() },
        { "2x, the preset menu", scaled (2.0f, 4.0f, 3.0f), { 0.0f, 0.0f, 70.0f, 90.0f }, menuStyle() },
        // Half-pixel positions at 2x: halves round to even, so these two place their shadows differently.
        { "2x, at half a pixel", scaled (2.0f, 0.0f, 0.0f), { 20.5f, 10.5f, 90.0f, 60.0f }, sharpShadowStyle() },
        { "2x, at one and a half pixels", scaled (2.0f, 0.0f, 0.0f), { 21.5f, 11.5f, 90.0f, 60.0f }, sharpShadowStyle() },
        { "1.5x", scaled (1.5f, 12.0f, 8.0f), { 0.0f, 0.0f, 120.0f, 80.0f }, dialogStyle() },
    };

    for (const auto& background : { opaque, busy })
        for (const auto& c : cases)
        {
            // Comparing juce::Image objects compares the shared pixel data, not the colours, and
            // the copies in the list still share it, so this tells the two backgrounds apart.
            const auto where = juce::String (c.name) + (background == opaque ? ", opaque background" : ", busy background");
            // Without this check a panel that got no image would be drawn by layers on both sides,
            // and the comparison would pass without testing the composed path.
            ASSERT_NE (cachedImageFor (c.transform, c.panel, c.style), nullptr) << where;

            const auto composed = paint (background, c.transform, c.panel, c.style, drawPanelWithShadow);
            const auto layered = paint (background, c.transform, c.panel, c.style, drawPanelLayers);
            const auto difference = maxChannelDifference (composed, layered);

            EXPECT_LE (difference, roundingBound) << where;
            // Puts the measured difference in the test report even when it is within the bound.
            // Spaces, commas and full stops in the name become underscores.
            RecordProperty (where.replaceCharacters (" ,.", "___").toStdString(), difference);
        }
}

TEST (PanelImageCache, ComposedImageLandsOnTheDevicePixelsOneToOne)
{
    // On a fully transparent target nothing from the background is blended in, so the painted area
    // can be compared with the image's own pixels.
    const juce::Image transparent (juce::Image::ARGB, targetWidth, targetHeight, true, juce::SoftwareImageType());
    const auto style = dialogStyle();
    const juce::Rectangle<float> panel (0.0f, 0.0f, 100.0f, 60.0f);

    // Origin and size are both multiplied by the scale: 3, 11 at 2x becomes 6, 22 with 200 by 120
    // pixels. The origins at 1.5x are even and those at 1.25x multiples of 4, so the products are
    // whole: 34, 22 gives 51, 33.
    const struct { juce::AffineTransform transform; juce::Rectangle<int> deviceArea; } cases[] = {
        { juce::AffineTransform::translation (17.0f, 9.0f), { 17, 9, 100, 60 } },
        { juce::AffineTransform::translation (3.0f, 11.0f).scaled (2.0f), { 6, 22, 200, 120 } },
        { juce::AffineTransform::translation (8.0f, 2.0f).scaled (1.5f), { 12, 3, 150, 90 } },
        { juce::AffineTransform::translation (12.0f, 8.0f).scaled (1.5f), { 18, 12, 150, 90 } },
        { juce::AffineTransform::translation (34.0f, 22.0f).scaled (1.5f), { 51, 33, 150, 90 } },
        { juce::AffineTransform::translation (4.0f, 8.0f).scaled (1.25f), { 5, 10, 125, 75 } },
    };

    for (const auto& c : cases)
    {
        const auto* image = cachedImageFor (c.transform, panel, style);
        ASSERT_NE (image, nullptr) << c.deviceArea.toString();

        const auto painted = paint (transparent, c.transform, panel, style, drawPanelWithShadow);
        // The comparison is exact, with no rounding bound: an image drawn a fraction of a pixel
        // off or slightly scaled would be resampled and differ.
        EXPECT_TRUE (TestSupport::imagesEqual (painted.getClippedImage (c.deviceArea), *image)) << c.deviceArea.toString();
    }
}

TEST (PanelImageCache, DrawsOnlyInsideTheContextsClipAndThroughATransparencyLayer)
{
    const auto background = busyBackground();
    const auto style = dialogStyle();
    const juce::Rectangle<float> panel (20.0f, 30.0f, 200.0f, 120.0f);

    // A partial repaint: a strip with a hole in it.
    const auto clipped = [] (Painter draw) -> Painter
    {
        // The painter to wrap is captured by value because the returned one outlives this call's
        // argument.
        return [draw] (juce::Graphics& g, juce::Rectangle<float> p, const PanelShadowStyle& s)
        {
            // The strip covers x from 60 to 109 and the hole x from 80 to 89 and y from 90 to 99.
            // Both cross or lie within the panel, which spans 20 to 219 by 30 to 149, so ignoring
            // either would leave marks.
            g.reduceClipRegion (60, 0, 50, targetHeight);
            g.excludeClipRegion ({ 80, 90, 10, 10 });
            draw (g, p, s);
        };
    };
    // A fading component.
    const auto inLayer = [] (Painter draw) -> Painter
    {
        return [draw] (juce::Graphics& g, juce::Rectangle<float> p, const PanelShadowStyle& s)
        {
            // The clip is set before the layer opens and crosses the panel's left and top edges,
            // at 20 and 30. The drawing has to happen between begin and end, since ending the
            // layer is what blends it in at 60 percent.
            g.reduceClipRegion (13, 21, 150, 100);
            g.beginTransparencyLayer (0.6f);
            draw (g, p, s);
            g.endTransparencyLayer();
        };
    };

    const auto clippedImage = paint (background, {}, panel, style, clipped (drawPanelWithShadow));
    EXPECT_LE (maxChannelDifference (clippedImage, paint (background, {}, panel, style, clipped (drawPanelLayers))), roundingBound);

    // Repeats the clip from above: the strip ends before 60 + 50 = 110. Outside it and in the hole
    // the background must be untouched, and the assertion stops at the first bad pixel instead of
    // reporting thousands.
    for (int y = 0; y < targetHeight; ++y)
        for (int x = 0; x < targetWidth; ++x)
            if (x < 60 || x >= 110 || (x >= 80 && x < 90 && y >= 90 && y < 100))
                ASSERT_EQ (clippedImage.getPixelAt (x, y), background.getPixelAt (x, y)) << x << ", " << y;

    EXPECT_LE (maxChannelDifference (paint (background, {}, panel, style, inLayer (drawPanelWithShadow)),
                                     paint (background, {}, panel, style, inLayer (drawPanelLayers))), roundingBound);
}

TEST (PanelImageCache, OneImagePerPanelAndStyleAndAnotherForAChangedSizeScaleOrStyle)
{
    const auto style = dialogStyle();
    const juce::Rectangle<float> panel (0.0f, 0.0f, 132.0f, 74.0f);
    const auto twice = juce::AffineTransform::scale (2.0f);
    const auto* first = cachedImageFor (twice, panel, style);

    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first->getBounds(), juce::Rectangle<int> (0, 0, 264, 148));   // device pixels
    // The same address means that the stored image answered the request; a second image made
    // beside the first would have another.
    EXPECT_EQ (cachedImageFor (twice, panel, style), first);
    // Another device origin, as in a second plug-in window, and another place in the component.
    EXPECT_EQ (cachedImageFor (juce::AffineTransform::translation (31.0f, 5.0f).scaled (2.0f), panel, style), first);
    // At 2x the move by 6, -4 is 12, -8 device pixels, still whole, so the position does not call
    // for a new image.
    EXPECT_EQ (cachedImageFor (twice, panel + juce::Point<float> (6.0f, -4.0f), style), first);

    // Changes a fresh copy of the style and keeps the panel and scale, so a different image can
    // only come from that one change.
    const auto changed = [&] (const std::function<void (PanelShadowStyle&)>& change)
    {
        auto s = style;
        change (s);
        return cachedImageFor (twice, panel, s);
    };

    // The requests run while this table is built, before the first comparison. The style changes
    // include small ones, such as a corner radius of 12.01 against 12, so a cache key that rounded
    // its values would fail here. A field added to the style needs a row of its own.
    const struct { const juce::Image* image; const char* change; } others[] = {
        { cachedImageFor (twice, panel.withWidth (133.0f), style), "width" },
        { cachedImageFor (twice, panel.withHeight (73.0f), style), "height" },
        { cachedImageFor ({}, panel, style), "scale" },
        { changed ([] (auto& s) { s.shadowColour1 = s.shadowColour1.withAlpha ((juce::uint8) 0x7B); }), "shadowColour1" },
        { changed ([] (auto& s) { ++s.shadowRadius1; }), "shadowRadius1" },
        { changed ([] (auto& s) { s.shadowSpread1 += 0.5f; }), "shadowSpread1" },
        { changed ([] (auto& s) { s.shadowOffsetY1 += 1.0f; }), "shadowOffsetY1" },
        { changed ([] (auto& s) { s.shadowColour2 = juce::Colours::red.withAlpha ((juce::uint8) 0x3B); }), "shadowColour2" },
        { changed ([] (auto& s) { ++s.shadowRadius2; }), "shadowRadius2" },
        { changed ([] (auto& s) { s.shadowSpread2 += 0.5f; }), "shadowSpread2" },
        { changed ([] (auto& s) { s.shadowOffsetY2 += 1.0f; }), "shadowOffsetY2" },
        { changed ([] (auto& s) { s.fillTop = s.fillTop.brighter(); }), "fillTop" },
        { changed ([] (auto& s) { s.fillBottom = s.fillBottom.brighter(); }), "fillBottom" },
        { changed ([] (auto& s) { s.outlineColour = juce::Colours::yellow; }), "outlineColour" },
        { changed ([] (auto& s) { s.sheenColour = s.sheenColour.withAlpha (0.5f); }), "sheenColour" },
        { changed ([] (auto& s) { s.shadeColour = s.shadeColour.withAlpha (0.5f); }), "shadeColour" },
        { changed ([] (auto& s) { s.cornerRadius = 12.01f; }), "cornerRadius" },
        { changed ([] (auto& s) { s.outlineWidth = 1.5f; }), "outlineWidth" },
    };

    for (const auto& c : others)
    {
        // Null would also differ from the first image, so it has to be ruled out before the
        // comparison means anything.
        ASSERT_NE (c.image, nullptr) << c.change;
        EXPECT_NE (c.image, first) << c.change;
    }
}

TEST (PanelImageCache, PanelsOffTheDevicePixelGridAreDrawnLayerByLayer)
{
    const auto background = busyBackground();
    const auto style = dialogStyle();
    const juce::Rectangle<float> panel (30.0f, 20.0f, 150.0f, 100.0f);

    // The shared panel has whole coordinates, so the transform or the changed edge is what
    // disqualifies it. At 1.5x its x of 30 would give 45, while 31 gives 46.5. The last two cases
    // sit on the grid and are refused for their width alone.
    const struct { const char* name; juce::AffineTransform transform; juce::Rectangle<float> panel; } cases[] = {
        { "rotated", juce::AffineTransform::rotation (0.3f, 100.0f, 70.0f), panel },
        { "a quarter turn", juce::AffineTransform::rotation (juce::MathConstants<float>::halfPi, 100.0f, 100.0f), panel },
        { "half a pixel across", juce::AffineTransform::translation (0.5f, 0.0f), panel },
        { "edges between pixels at 1.5x", juce::AffineTransform::scale (1.5f), panel.withX (31.0f) },
        { "flipped", juce::AffineTransform::scale (-1.0f, 1.0f).translated ((float) targetWidth, 0.0f), panel },
        { "scaled unequally", juce::AffineTransform::scale (1.0f, 2.0f), panel },
        { "a fractional panel at 1x", {}, { 30.25f, 20.0f, 150.0f, 100.0f } },
        { "no width", {}, panel.withWidth (0.0f) },
        { "wider than any cached panel", {}, panel.withWidth (5000.0f) },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (cachedImageFor (c.transform, c.panel, style), nullptr) << c.name;
        // Exact equality is right here, unlike in the composed cases: with no image available,
        // both functions have to paint the same layers in the same order.
        EXPECT_TRUE (TestSupport::imagesEqual (paint (background, c.transform, c.panel, style, drawPanelWithShadow),
                                               paint (background, c.transform, c.panel, style, drawPanelLayers)))
            << c.name;
    }

    // A renderer other than the framework's software one, such as a vector device.
    juce::MemoryOutputStream stream;
    // The renderer writes into the stream, so the stream is declared first and outlives it.
    juce::LowLevelGraphicsPostScriptRenderer postScript (stream, "panel", targetWidth, targetHeight);
    juce::Graphics g (postScript);
    // This panel at 30, 20 without a transform lies on the pixel grid, so the null result comes
    // from the renderer and not from the geometry.
    EXPECT_EQ (getCachedPanelImage (g, panel, style), nullptr);
}
