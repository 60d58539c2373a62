#pragma once

#include <juce_graphics/juce_graphics.h>

/** The four embedded typefaces and the font makers through which every widget gets its fonts.

    Each typeface is made from the font file carried in the library at its first request and kept
    until the framework shuts down (see FrameworkLifetime), then made again for the next session. The
    makers give the typeface to the font directly, so a font never needs a look-and-feel to find it.
    Message thread only.
*/

/** The embedded typefaces; each call while the framework runs returns a new reference to the same
    object. Null only when the framework cannot read the embedded font data. */
juce::Typeface::Ptr getMontserratMediumTypeface();
juce::Typeface::Ptr getMontserratLightTypeface();
juce::Typeface::Ptr getMontserratBoldTypeface();
juce::Typeface::Ptr getJostBlackTypeface();

/** Fonts of the given height in pixels, carrying their embedded typeface. */
juce::Font makeMontserratFont (float height);
juce::Font makeMontserratBoldFont (float height);
juce::Font makeMontserratLightFont (float height);
juce::Font makeJostFont (float height);
/** Montserrat Medium for texts that may hold characters outside it (preset names): the characters it
    lacks are drawn in the framework's fallback typeface (the system's sans) instead of as boxes.
    Texts it covers look exactly as in makeMontserratFont, which draws boxes for such characters. */
juce::Font makeMontserratFontWithFallback (float height);

/** The four typefaces as one set, so the choice below can be checked with any of them missing. */
struct EmbeddedTypefaces
{
    juce::Typeface::Ptr medium, light, bold, jost;

    /** The process-wide set. */
    static EmbeddedTypefaces get();
};

/** Maps a font to one of the embedded typefaces by its typeface name and style (case ignored): names with
    "montserrat" give Light, Bold or Medium, names with "jost" give Jost Black, all others Medium. A
    missing typeface falls back along the same order; null only when all four are missing. */
juce::Typeface::Ptr resolveTypeface (const juce::Font& font);
juce::Typeface::Ptr resolveTypeface (const juce::Font& font, const EmbeddedTypefaces& typefaces);
