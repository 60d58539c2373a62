/*
 * Counts the pixels that differ between two pictures, skipping ignored areas and allowing each
 * channel a small tolerance.
 */
#include "Pictures.h"

namespace Pictures
{
namespace
{
    constexpr int sameLevels = 2;

    bool alike (juce::Colour a, juce::Colour b)
    {
        // Each channel is judged alone: 100 and 102 are alike, 100 and 103 are not, however close
        // the others are.
        return std::abs (a.getRed() - b.getRed()) <= sameLevels && std::abs (a.getGreen() - b.getGreen()) <= sameLevels
            && std::abs (a.getBlue() - b.getBlue()) <= sameLevels && std::abs (a.getAlpha() - b.getAlpha()) <= sameLevels;
    }
}

int differingPixels (const juce::Image& a, const juce::Image& b, const juce::Array<juce::Rectangle<int>>& ignoredAreas)
{
    // Callers must tell -1 from a count: "== 0" and "> 0" both reject it, but "!= 0" takes it as a
    // difference.
    if (! a.isValid() || a.getBounds() != b.getBounds())
        return -1;

    const juce::Image::BitmapData first (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData second (b, juce::Image::BitmapData::readOnly);
    int count = 0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto ignored = std::any_of (ignoredAreas.begin(), ignoredAreas.end(),
                                              [x, y] (const auto& area) { return area.contains (x, y); });

            if (! ignored && ! alike (first.getPixelColour (x, y), second.getPixelColour (x, y)))
                ++count;
        }

    return count;
}
}
