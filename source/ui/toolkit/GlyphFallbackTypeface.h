#pragma once

#include <juce_graphics/juce_graphics.h>

#include <unordered_set>
#include <vector>

/** A typeface that draws a source typeface's glyphs for every character the source has, and the
    framework's fallback typeface's glyphs for the others, where the source alone would draw its
    missing-glyph box.

    Glyphs are copied from the source on first use, each with the source's kerning against every
    glyph copied before it, so a text the source covers lays out and draws exactly as in the source.
    Glyphs load lazily like the framework's own typefaces, so, like them, it is for the message thread.
*/
class GlyphFallbackTypeface : public juce::CustomTypeface
{
public:
    /** Takes the source's family name and ascent; the source must not be null. Its style is the
        source's with " Fallback" added: the framework's glyph cache tells fonts apart by name and
        style only, and must never hand a font of the source a glyph of the fallback typeface, or the
        other way round. */
    explicit GlyphFallbackTypeface (juce::Typeface::Ptr source);

    float getStringWidth (const juce::String& text) override;
    void getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets) override;

protected:
    bool loadGlyphIfPossible (juce::juce_wchar character) override;

private:
    struct Glyph
    {
        juce::juce_wchar character;
        juce::Path outline;
        float width;
    };

    struct Advance
    {
        juce::juce_wchar character;
        float width;
    };

    Glyph sourceGlyph (juce::juce_wchar character) const;
    bool isMissingFromSource (const Glyph& glyph) const;
    float sourceSpacing (juce::juce_wchar first, juce::juce_wchar second) const;
    void addKerningAgainstCopied (Advance glyph);
    void loadCharactersOf (const juce::String& text);

    juce::Typeface::Ptr source;
    Glyph missingGlyph;
    std::unordered_set<juce::juce_wchar> lookedUp;
    std::vector<Advance> copied;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlyphFallbackTypeface)
};
