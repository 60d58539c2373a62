/*
 * Pins down which typeface a font ends up with. Makers, name lookups and the global look-and-feel
 * are compared with the embedded set by typeface address, since equal names would not prove a
 * shared face. The fallback font is checked two ways: glyph numbers, offsets and widths show what
 * is laid out, and rendered images show what is drawn. Both are set against the plain Montserrat
 * font for text it covers and against the system sans for text it lacks.
 */
#include "ui/toolkit/Fonts.h"
#include "ui/toolkit/OstGlobalLNF.h"

#include "support/Snapshot.h"

#include <gtest/gtest.h>

namespace
{
    // The height is fixed because the lookups tested with it vary only in name and style flags.
    juce::Font namedFont (const juce::String& name, int flags = juce::Font::plain)
    {
        return juce::Font (name, 16.0f, flags);
    }

    /** The system's sans, which the framework falls back to. */
    juce::Font systemSans (float height)
    {
        return juce::Font (juce::Font::getDefaultSansSerifFontName(), height, juce::Font::plain);
    }

    /** The text in white on transparent, left-aligned in a preset row's text box, at the scale. */
    juce::Image render (const juce::String& text, const juce::Font& font, float scale = 1.0f)
    {
        const juce::Rectangle<int> box (0, 0, 380, 28);
        // The image grows with the scale while the box stays in unscaled units: at 2x the 380 by
        // 28 box fills 760 by 56 pixels. A software image keeps the framework's own renderer in
        // charge, whatever the platform's native image type.
        juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) box.getWidth() * scale),
                           juce::roundToInt ((float) box.getHeight() * scale), true, juce::SoftwareImageType());
        juce::Graphics g (image);
        // Scaling the context before drawing makes the glyphs themselves be drawn at the larger
        // size, instead of enlarging finished pixels.
        g.addTransform (juce::AffineTransform::scale (scale));
        g.setColour (juce::Colours::white);
        g.setFont (font);
        // The last argument allows an ellipsis when the text is wider than the box; the repeated
        // long name below depends on it.
        g.drawText (text, box, juce::Justification::centredLeft, true);
        return image;
    }

    // The framework's constructor from a plain char pointer expects ASCII, so text with bytes
    // above 127 has to come through here.
    juce::String utf8 (const char* text) { return juce::String::fromUTF8 (text); }
}

TEST (Fonts, EmbeddedTypefacesAreMadeOnceAndCarryTheirFamilies)
{
    const auto typefaces = EmbeddedTypefaces::get();

    // These stop the test on a null, because the names further down are read through the same
    // pointers.
    ASSERT_NE (typefaces.medium, nullptr);
    ASSERT_NE (typefaces.light, nullptr);
    ASSERT_NE (typefaces.bold, nullptr);
    ASSERT_NE (typefaces.jost, nullptr);

    // Separate calls must return one address; a typeface created per call would carry the right
    // name and still fail here.
    EXPECT_EQ (getMontserratMediumTypeface().get(), typefaces.medium.get());
    EXPECT_EQ (getJostBlackTypeface().get(), getJostBlackTypeface().get());

    EXPECT_EQ (typefaces.medium->getName() + " " + typefaces.medium->getStyle(), "Montserrat Medium");
    EXPECT_EQ (typefaces.light->getName() + " " + typefaces.light->getStyle(), "Montserrat Light");
    EXPECT_EQ (typefaces.bold->getName() + " " + typefaces.bold->getStyle(), "Montserrat Bold");
    EXPECT_EQ (typefaces.jost->getName() + " " + typefaces.jost->getStyle(), "Jost Black");
}

TEST (Fonts, MakersCarryTheirTypefaceAndHeight)
{
    const struct { juce::Font font; juce::Typeface::Ptr typeface; } cases[] = {
        { makeMontserratFont (17.0f), getMontserratMediumTypeface() },
        { makeMontserratBoldFont (17.0f), getMontserratBoldTypeface() },
        { makeMontserratLightFont (17.0f), getMontserratLightTypeface() },
        { makeJostFont (17.0f), getJostBlackTypeface() },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (c.font.getTypefacePtr().get(), c.typeface.get()) << c.font.getTypefaceName();
        EXPECT_FLOAT_EQ (c.font.getHeight(), 17.0f);
        // A font of a maker resolves to its own typeface, so a look-and-feel lookup agrees with it.
        EXPECT_EQ (resolveTypeface (c.font).get(), c.typeface.get()) << c.font.getTypefaceName();
    }

    EXPECT_TRUE (makeMontserratBoldFont (12.0f).isBold());
    EXPECT_FALSE (makeMontserratFont (12.0f).isBold());
}

TEST (Fonts, FallbackFontIsOneMontserratMediumFaceOfItsOwn)
{
    // Heights 17 and 12 must share one face, yet that face must not be the plain medium one,
    // although both report the name Montserrat.
    const auto font = makeMontserratFontWithFallback (17.0f);

    ASSERT_NE (font.getTypefacePtr(), nullptr);
    EXPECT_EQ (font.getTypefacePtr().get(), makeMontserratFontWithFallback (12.0f).getTypefacePtr().get());
    EXPECT_NE (font.getTypefacePtr().get(), getMontserratMediumTypeface().get());
    EXPECT_EQ (font.getTypefaceName(), "Montserrat");
    EXPECT_FLOAT_EQ (font.getHeight(), 17.0f);
    // An equal ascent keeps the baseline in place when one font is swapped for the other.
    EXPECT_FLOAT_EQ (font.getAscent(), makeMontserratFont (17.0f).getAscent());
    EXPECT_FALSE (font.isBold());
    // The lookup yields the plain medium face, not the font's own, so replacing a font's typeface
    // with the resolved one would lose the fallback.
    EXPECT_EQ (resolveTypeface (font).get(), getMontserratMediumTypeface().get());
}

TEST (Fonts, FallbackFontSetsTextMontserratCoversExactlyAsThePlainFont)
{
    // Some literals are split because a hex escape takes in every hex digit after it: without the
    // break, the d following \xb3 would become part of the escape.
    const juce::String names[] = {
        "Drum Rooms Huuuuge", "       Vox Perfect Compression", "  AVATAR To Wa ff 1.5:1 (100%) -30 dB",
        utf8 ("Sp\xc3\xa4te Stimme \xc3\x86\xc3\x98\xc3\x85 \xc5\x81\xc3\xb3" "d\xc5\xba \xc3\xa7" "a va"),
        utf8 ("\xd0\x96\xd0\xb0\xd1\x80\xd0\xba\xd0\xb8\xd0\xb9 \xd0\x91\xd0\xb0\xd1\x81 \xce\xa9 \xce\xbb \xcf\x80"), // Cyrillic, Greek
        juce::String::repeatedString ("Extraordinarily Long Name ", 4),                                      // ellipsis
    };

    for (const auto& name : names)
    {
        const auto plain = makeMontserratFont (17.0f);
        const auto withFallback = makeMontserratFontWithFallback (17.0f);

        juce::Array<int> plainGlyphs, fallbackGlyphs;
        juce::Array<float> plainOffsets, fallbackOffsets;
        plain.getGlyphPositions (name, plainGlyphs, plainOffsets);
        withFallback.getGlyphPositions (name, fallbackGlyphs, fallbackOffsets);
        // Compared without tolerance: a covered character taken from another face, or a slightly
        // different advance, must show up as a failure.
        EXPECT_EQ (fallbackGlyphs, plainGlyphs) << name;
        EXPECT_EQ (fallbackOffsets, plainOffsets) << name;
        EXPECT_EQ (withFallback.getStringWidthFloat (name), plain.getStringWidthFloat (name)) << name;

        for (const auto scale : { 1.0f, 2.0f })
            EXPECT_TRUE (TestSupport::imagesEqual (render (name, withFallback, scale), render (name, plain, scale)))
                << name << " at " << scale << "x";
    }
}

TEST (Fonts, FallbackFontDrawsWhatMontserratLacksFromTheSystemSansAndThePlainFontKeepsItsBoxes)
{
    // Greek letters, a star and a note: the system sans has them, Montserrat has not (it has only a
    // few Greek letters, such as those in the covered names above).
    const juce::String missing[] = { utf8 ("\xce\xb1"), utf8 ("\xce\xb4"), utf8 ("\xe2\x98\x85"), utf8 ("\xe2\x99\xab") };
    // U+E000 is a private use character, so its picture serves as the reference for what the plain
    // font draws when it has no glyph.
    const auto box = render (juce::String::charToString (0xe000), makeMontserratFont (17.0f));

    for (const auto& character : missing)
    {
        // Drawn in both fonts, in both orders: the glyph cache must keep the two faces apart.
        const auto plainBefore = render (character, makeMontserratFont (17.0f));
        const auto withFallback = render (character, makeMontserratFontWithFallback (17.0f));
        const auto plainAfter = render (character, makeMontserratFont (17.0f));

        EXPECT_TRUE (TestSupport::imagesEqual (plainBefore, box)) << character;
        EXPECT_TRUE (TestSupport::imagesEqual (plainAfter, box)) << character;
        // Differing from the box is not enough, so the next check also requires the very pixels
        // the system sans gives at the same height.
        EXPECT_FALSE (TestSupport::imagesEqual (withFallback, box)) << character;
        EXPECT_TRUE (TestSupport::imagesEqual (withFallback, render (character, systemSans (17.0f)))) << character;
    }

    // In a name, the covered characters stay Montserrat's and the others take the sans' widths.
    const auto name = utf8 ("\xce\xb1lpha \xe2\x98\x85 Glow");
    const auto withFallback = makeMontserratFontWithFallback (17.0f);
    // The name is measured in runs: alpha from the sans, "lpha " from Montserrat, the star from
    // the sans, " Glow" from Montserrat. The sum holds no kerning across the joins.
    const auto expectedWidth = systemSans (17.0f).getStringWidthFloat (utf8 ("\xce\xb1"))
                             + makeMontserratFont (17.0f).getStringWidthFloat ("lpha ")
                             + systemSans (17.0f).getStringWidthFloat (utf8 ("\xe2\x98\x85"))
                             + makeMontserratFont (17.0f).getStringWidthFloat (" Glow");
    // Adding four separately measured widths can round differently from one pass over the name,
    // hence the tolerance.
    EXPECT_NEAR (withFallback.getStringWidthFloat (name), expectedWidth, 1.0e-3f);
}

TEST (Fonts, NamesResolveToTheirTypeface)
{
    const auto t = EmbeddedTypefaces::get();
    // The rows fix the precedence: Light beats the bold flag, case is ignored, Montserrat beats
    // Jost when a name holds both, and an unknown name gets medium even when bold. The raw
    // pointers stay valid because t holds the references.
    const struct { juce::String name; int flags; juce::Typeface* expected; } cases[] = {
        { "Montserrat Light", juce::Font::plain, t.light.get() },
        { "Montserrat Light", juce::Font::bold, t.light.get() },
        { "Montserrat", juce::Font::bold, t.bold.get() },
        { "Montserrat", juce::Font::plain, t.medium.get() },
        { "MONTSERRAT", juce::Font::bold, t.bold.get() },
        { "Jost", juce::Font::plain, t.jost.get() },
        { "Jost", juce::Font::bold, t.jost.get() },
        { "Montserrat Jost", juce::Font::plain, t.medium.get() },
        { juce::Font::getDefaultSansSerifFontName(), juce::Font::plain, t.medium.get() },
        { "Helvetica", juce::Font::bold, t.medium.get() },
    };

    for (const auto& c : cases)
        EXPECT_EQ (resolveTypeface (namedFont (c.name, c.flags), t).get(), c.expected) << c.name << " " << c.flags;
}

TEST (Fonts, MissingTypefacesFallBackAlongTheOrder)
{
    const auto all = EmbeddedTypefaces::get();

    // A copy, so clearing one member leaves the full set available for the expected values.
    auto withoutLight = all;
    withoutLight.light = nullptr;
    // With Light gone the style flag counts again: bold leads to the bold face, plain to medium.
    EXPECT_EQ (resolveTypeface (namedFont ("Montserrat Light", juce::Font::bold), withoutLight).get(), all.bold.get());
    EXPECT_EQ (resolveTypeface (namedFont ("Montserrat Light"), withoutLight).get(), all.medium.get());

    // "Montserrat Jost" gives medium from the full set but reaches Jost when nothing else is
    // there. Plain "Montserrat" does not cross over and yields null.
    auto onlyJost = EmbeddedTypefaces { nullptr, nullptr, nullptr, all.jost };
    EXPECT_EQ (resolveTypeface (namedFont ("Montserrat Jost"), onlyJost).get(), all.jost.get());
    EXPECT_EQ (resolveTypeface (namedFont ("Jost"), onlyJost).get(), all.jost.get());
    EXPECT_EQ (resolveTypeface (namedFont ("Montserrat"), onlyJost), nullptr);

    auto withoutJost = all;
    withoutJost.jost = nullptr;
    EXPECT_EQ (resolveTypeface (namedFont ("Jost"), withoutJost).get(), all.medium.get());

    // An empty set resolves to null, so a caller passing its own set must be ready for that.
    EXPECT_EQ (resolveTypeface (namedFont ("Jost"), EmbeddedTypefaces {}), nullptr);
}

TEST (Fonts, GlobalLookAndFeelMapsFontsToTheEmbeddedTypefaces)
{
    OstGlobalLNF lookAndFeel;
    EXPECT_EQ (lookAndFeel.getTypefaceForFont (namedFont ("Montserrat", juce::Font::bold)).get(),
               getMontserratBoldTypeface().get());
    // A font made from a height alone carries the default sans-serif name, which maps to medium
    // like other unknown names.
    EXPECT_EQ (lookAndFeel.getTypefaceForFont (juce::Font (14.0f)).get(), getMontserratMediumTypeface().get());
}
