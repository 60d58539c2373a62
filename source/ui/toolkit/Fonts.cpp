#include "Fonts.h"
#include "GlyphFallbackTypeface.h"

#include <BinaryData.h>

namespace
{
    // Heap-held and never released, so the typefaces stay valid for text drawn during static
    // destruction too.
    juce::Typeface::Ptr& keepForever (juce::Typeface::Ptr typeface)
    {
        return *new juce::Typeface::Ptr (std::move (typeface));
    }

    juce::Typeface::Ptr& makeOnce (const char* data, int size)
    {
        return keepForever (juce::Typeface::createSystemTypefaceFor (data, (size_t) size));
    }

    // The framework's font typefaces draw their missing-glyph box for a character they lack, so its
    // per-character fallback never runs for them; this face hands those characters on to it.
    juce::Typeface::Ptr getMontserratMediumWithFallbackTypeface()
    {
        static auto& typeface = keepForever ([]() -> juce::Typeface::Ptr
        {
            auto medium = getMontserratMediumTypeface();
            return medium != nullptr ? new GlyphFallbackTypeface (medium) : nullptr;
        }());
        return typeface;
    }

    const juce::String& montserratFamily()      { static const juce::String name ("Montserrat");       return name; }
    const juce::String& montserratLightFamily() { static const juce::String name ("Montserrat Light"); return name; }
    const juce::String& jostFamily()            { static const juce::String name ("Jost");             return name; }

    juce::Font makeFont (const juce::String& family, float height, int styleFlags, juce::Typeface::Ptr typeface)
    {
        // The framework edition here has no font options: a font made from the typeface carries it
        // directly (its name is then the typeface's own family name, which resolves to the same face).
        if (typeface == nullptr)
            return juce::Font (family, height, styleFlags);

        juce::Font font (typeface);
        font.setHeight (height);
        return font;
    }
}

juce::Typeface::Ptr getMontserratMediumTypeface()
{
    static auto& typeface = makeOnce (BinaryData::MontserratMedium_ttf, BinaryData::MontserratMedium_ttfSize);
    return typeface;
}

juce::Typeface::Ptr getMontserratLightTypeface()
{
    static auto& typeface = makeOnce (BinaryData::MontserratLight_ttf, BinaryData::MontserratLight_ttfSize);
    return typeface;
}

juce::Typeface::Ptr getMontserratBoldTypeface()
{
    static auto& typeface = makeOnce (BinaryData::MontserratBold_ttf, BinaryData::MontserratBold_ttfSize);
    return typeface;
}

juce::Typeface::Ptr getJostBlackTypeface()
{
    static auto& typeface = makeOnce (BinaryData::JostBlack_ttf, BinaryData::JostBlack_ttfSize);
    return typeface;
}

juce::Font makeMontserratFont (float height)
{
    return makeFont (montserratFamily(), height, juce::Font::plain, getMontserratMediumTypeface());
}

juce::Font makeMontserratBoldFont (float height)
{
    return makeFont (montserratFamily(), height, juce::Font::bold, getMontserratBoldTypeface());
}

juce::Font makeMontserratLightFont (float height)
{
    return makeFont (montserratLightFamily(), height, juce::Font::plain, getMontserratLightTypeface());
}

juce::Font makeJostFont (float height)
{
    return makeFont (jostFamily(), height, juce::Font::plain, getJostBlackTypeface());
}

juce::Font makeMontserratFontWithFallback (float height)
{
    return makeFont (montserratFamily(), height, juce::Font::plain, getMontserratMediumWithFallbackTypeface());
}

EmbeddedTypefaces EmbeddedTypefaces::get()
{
    return { getMontserratMediumTypeface(), getMontserratLightTypeface(),
             getMontserratBoldTypeface(), getJostBlackTypeface() };
}

juce::Typeface::Ptr resolveTypeface (const juce::Font& font)
{
    return resolveTypeface (font, EmbeddedTypefaces::get());
}

juce::Typeface::Ptr resolveTypeface (const juce::Font& font, const EmbeddedTypefaces& typefaces)
{
    // A font made from one of the embedded typefaces carries its weight in the style name ("Light",
    // "Black"), where a family name such as "Montserrat Light" would carry it, so both are read.
    const auto name = (font.getTypefaceName() + " " + font.getTypefaceStyle()).toLowerCase();
    const bool light = name.contains ("light");
    const bool jost = name.contains ("jost");
    const bool bold = font.isBold();

    // The fallback order is Light (light names), Bold (bold fonts), Medium, Jost (jost names), Medium;
    // each name starts walking it at its own choice.
    juce::Array<juce::Typeface::Ptr> candidates;

    if (name.contains ("montserrat"))
    {
        if (light)
            candidates.add (typefaces.light);
        if (bold)
            candidates.add (typefaces.bold);
        candidates.add (typefaces.medium);
        if (jost)
            candidates.add (typefaces.jost);
    }
    else if (jost)
    {
        candidates.add (typefaces.jost);
    }

    candidates.add (typefaces.medium);

    for (auto& candidate : candidates)
        if (candidate != nullptr)
            return candidate;

    return typefaces.medium;
}
