#include "GlyphFallbackTypeface.h"

namespace
{
    // A noncharacter: no font maps it, so the source answers it with its missing-glyph box.
    constexpr juce::juce_wchar unmappedCharacter = 0xfdd0;
}

GlyphFallbackTypeface::GlyphFallbackTypeface (juce::Typeface::Ptr sourceToUse)
    : source (std::move (sourceToUse)),
      missingGlyph (sourceGlyph (unmappedCharacter))
{
    setCharacteristics (source->getName(), source->getStyle() + " Fallback", source->getAscent(), (juce::juce_wchar) ' ');
}

float GlyphFallbackTypeface::getStringWidth (const juce::String& text)
{
    loadCharactersOf (text);
    return CustomTypeface::getStringWidth (text);
}

void GlyphFallbackTypeface::getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets)
{
    loadCharactersOf (text);
    CustomTypeface::getGlyphPositions (text, glyphs, xOffsets);
}

bool GlyphFallbackTypeface::loadGlyphIfPossible (juce::juce_wchar character)
{
    // Asked again only for characters the source lacks: the copied ones are found before this.
    if (! lookedUp.insert (character).second)
        return false;

    const auto glyph = sourceGlyph (character);

    if (isMissingFromSource (glyph))
        return false;

    addGlyph (character, glyph.outline, glyph.width);
    addKerningAgainstCopied ({ character, glyph.width });
    copied.push_back ({ character, glyph.width });
    return true;
}

GlyphFallbackTypeface::Glyph GlyphFallbackTypeface::sourceGlyph (juce::juce_wchar character) const
{
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    source->getGlyphPositions (juce::String::charToString (character), glyphs, offsets);

    Glyph glyph { character, {}, offsets[1] };

    if (! glyphs.isEmpty())
        source->getOutlineForGlyph (glyphs.getFirst(), glyph.outline);

    return glyph;
}

bool GlyphFallbackTypeface::isMissingFromSource (const Glyph& glyph) const
{
    return glyph.width == missingGlyph.width && glyph.outline == missingGlyph.outline;
}

float GlyphFallbackTypeface::sourceSpacing (juce::juce_wchar first, juce::juce_wchar second) const
{
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    source->getGlyphPositions (juce::String::charToString (first) + juce::String::charToString (second), glyphs, offsets);
    return offsets[1];
}

void GlyphFallbackTypeface::addKerningAgainstCopied (Advance glyph)
{
    // Pairs only among the glyphs in use: the cost grows with the characters the texts hold, never
    // with the size of the source's character set.
    const auto c = glyph.character;
    addKerningPair (c, c, sourceSpacing (c, c) - glyph.width);

    for (const auto& other : copied)
    {
        addKerningPair (c, other.character, sourceSpacing (c, other.character) - glyph.width);
        addKerningPair (other.character, c, sourceSpacing (other.character, c) - other.width);
    }
}

void GlyphFallbackTypeface::loadCharactersOf (const juce::String& text)
{
    // Every character is in place before a layout, so the kerning between a pair of characters
    // first met together applies from that first layout on.
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (lookedUp.count (c) == 0)
            loadGlyphIfPossible (c);
    }
}
