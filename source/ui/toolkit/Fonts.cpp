#include "Fonts.h"
#include "FrameworkLifetime.h"
#include "GlyphFallbackTypeface.h"

#include <BinaryData.h>

namespace
{
    // A typeface is made at its first request and kept until the framework shuts down. One the
    // framework could not read stays null rather than being tried again for every text.
    struct TypefaceSlot
    {
        juce::Typeface::Ptr typeface;
        bool made = false;
    };

    struct EmbeddedTypefaceSlots
    {
        TypefaceSlot medium, light, bold, jost, mediumWithFallback;
    };

    template <typename Maker>
    juce::Typeface::Ptr makeOnce (TypefaceSlot EmbeddedTypefaceSlots::* which, Maker&& make)
    {
        auto& slot = FrameworkLifetime<EmbeddedTypefaceSlots>::get().*which;

        if (! slot.made)
        {
            slot.typeface = make();
            slot.made = true;
        }

        return slot.typeface;
    }

    juce::Typeface::Ptr makeOnce (TypefaceSlot EmbeddedTypefaceSlots::* which, const char* data, int size)
    {
        return makeOnce (which, [data, size] { return juce::Typeface::createSystemTypefaceFor (data, (size_t) size); });
    }

    // The framework's font typefaces draw their missing-glyph box for a character they lack, so its
    // per-character fallback never runs for them; this face hands those characters on to it.
    juce::Typeface::Ptr getMontserratMediumWithFallbackTypeface()
    {
        return makeOnce (&EmbeddedTypefaceSlots::mediumWithFallback, []() -> juce::Typeface::Ptr
        {
            auto medium = getMontserratMediumTypeface();
            return medium != nullptr ? new GlyphFallbackTypeface (medium) : nullptr;
        });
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
    return makeOnce (&EmbeddedTypefaceSlots::medium, BinaryData::MontserratMedium_ttf, BinaryData::MontserratMedium_ttfSize);
}

juce::Typeface::Ptr getMontserratLightTypeface()
{
    return makeOnce (&EmbeddedTypefaceSlots::light, BinaryData::MontserratLight_ttf, BinaryData::MontserratLight_ttfSize);
}

juce::Typeface::Ptr getMontserratBoldTypeface()
{
    return makeOnce (&EmbeddedTypefaceSlots::bold, BinaryData::MontserratBold_ttf, BinaryData::MontserratBold_ttfSize);
}

juce::Typeface::Ptr getJostBlackTypeface()
{
    return makeOnce (&EmbeddedTypefaceSlots::jost, BinaryData::JostBlack_ttf, BinaryData::JostBlack_ttfSize);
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
