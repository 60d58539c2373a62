#pragma once

#include "ArtworkTypefaces.h"

#include <vector>

/** The nine images the plug-in embeds, drawn by this program. */
struct ArtworkSet
{
    juce::Image background, vintageBackground;
    juce::Image knobBlack, knobGreen, knobYellow, smallKnobBlack;
    juce::Image sliderGreen, sliderYellow, sliderBlack;

    static ArtworkSet paint (const ArtworkTypefaces& fonts);

    /** File name and image of each of the nine, in the order of the resource table. */
    std::vector<std::pair<juce::String, juce::Image>> files() const;
};
