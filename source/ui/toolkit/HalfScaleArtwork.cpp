#include "HalfScaleArtwork.h"

namespace
{
    constexpr float artworkScale = 0.5f;

    bool isAtOneToOne (juce::Graphics& g)
    {
        return juce::approximatelyEqual (g.getInternalContext().getPhysicalPixelScaleFactor(), 1.0f);
    }

    juce::Image makeHalfSizeCopy (const juce::Image& artwork)
    {
        // One pixel to spare on the right and at the bottom: an image edge that coincides with the
        // copy's own edge would be rendered slightly transparent there.
        juce::Image copy (artwork.getFormat(), artwork.getWidth() / 2 + 1, artwork.getHeight() / 2 + 1, true);
        juce::Graphics g (copy);
        g.drawImageTransformed (artwork, juce::AffineTransform::scale (artworkScale));
        return copy;
    }
}

void drawArtworkAtHalfScale (juce::Graphics& g, const juce::Image& artwork, juce::Image& halfSizeCopy)
{
    if (! artwork.isValid())
        return;

    if (! isAtOneToOne (g))
    {
        g.drawImageTransformed (artwork, juce::AffineTransform::scale (artworkScale));
        return;
    }

    if (! halfSizeCopy.isValid())
        halfSizeCopy = makeHalfSizeCopy (artwork);

    g.drawImageAt (halfSizeCopy, 0, 0);
}
