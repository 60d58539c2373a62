#pragma once

#include <juce_graphics/juce_graphics.h>

/** The embedded typefaces the artwork letters in, read from the checkout's resources/fonts
    folder, so that the printed panel matches the text the editor sets itself. */
class ArtworkTypefaces
{
public:
    /** Loads the fonts from the given folder; `isValid` tells whether all of them could be read. */
    explicit ArtworkTypefaces (const juce::File& fontFolder);

    bool isValid() const;

    juce::Font medium (float height) const { return make (mediumFace, height); }
    juce::Font bold (float height) const   { return make (boldFace, height); }
    juce::Font jost (float height) const   { return make (jostFace, height); }

private:
    static juce::Typeface::Ptr load (const juce::File& file);
    static juce::Font make (const juce::Typeface::Ptr& face, float height);

    juce::Typeface::Ptr mediumFace, boldFace, jostFace;
};
