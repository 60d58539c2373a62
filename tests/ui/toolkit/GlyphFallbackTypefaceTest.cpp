#include "ui/toolkit/GlyphFallbackTypeface.h"

#include <gtest/gtest.h>

TEST (GlyphFallbackTypeface, LaysOutTextAsItsSourceWithTheSourcesKerningFromTheFirstLayoutOn)
{
    // Montserrat, as the framework reads it, has no kerning pairs; the system sans has.
    const auto sans = juce::Font (juce::Font::getDefaultSansSerifFontName(), 17.0f, juce::Font::plain).getTypefacePtr();
    juce::Typeface::Ptr face = new GlyphFallbackTypeface (sans);

    // Each text meets pairs for the first time, some in the order opposite to an earlier text's.
    for (const juce::String text : { "AVATAR", "To Wa LT", "VA TA ff", "Yo, WAVY" })
    {
        juce::Array<int> sourceGlyphs, glyphs;
        juce::Array<float> sourceOffsets, offsets;
        sans->getGlyphPositions (text, sourceGlyphs, sourceOffsets);
        face->getGlyphPositions (text, glyphs, offsets);

        EXPECT_EQ (glyphs, sourceGlyphs) << text;
        EXPECT_EQ (offsets, sourceOffsets) << text;
        EXPECT_EQ (face->getStringWidth (text), sans->getStringWidth (text)) << text;
    }

    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    sans->getGlyphPositions ("AV", glyphs, offsets);
    EXPECT_LT (offsets[1], sans->getStringWidth ("A")) << "the source kerns this pair";
}
