/*
 * Lays repeatable noise over pixels that are already drawn, row by row and in place. Each row of
 * noise is made first, optionally smoothed into fibres, and then added to the pixels.
 */
#include "PanelTexture.h"

#include <vector>

void PanelTexture::addGrain (juce::Image& image, juce::Rectangle<int> area, float amount, bool brushed, juce::int64 seed)
{
    area = area.getIntersection (image.getBounds());

    if (area.isEmpty())
        return;

    // The sequence is used up in row order over the clipped area, so another width or brushed
    // setting changes the grain even with the same seed.
    juce::Random random (seed);
    juce::Image::BitmapData pixels (image, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                    juce::Image::BitmapData::readWrite);

    std::vector<float> row ((size_t) area.getWidth());

    for (int y = 0; y < area.getHeight(); ++y)
    {
        for (auto& v : row)
            v = random.nextFloat() * 2.0f - 1.0f;

        if (brushed)
        {
            // A streak offset per row and a running average along it give long horizontal fibres.
            const auto streak = (random.nextFloat() * 2.0f - 1.0f) * 0.8f;
            float smooth = 0.0f;

            for (auto& v : row)
            {
                // From rest, a noise value of 1 gives 0.15 here; with a streak of 0.4 the result
                // is 0.15 * 1.6 + 0.4 = 0.64.
                smooth = smooth * 0.85f + v * 0.15f;
                v = juce::jlimit (-1.0f, 1.0f, smooth * 1.6f + streak);
            }
        }

        for (int x = 0; x < area.getWidth(); ++x)
        {
            auto colour = pixels.getPixelColour (x, y);

            if (colour.getAlpha() == 0)
                continue;

            // One delta serves all three channels, so the grain changes brightness and hardly the
            // hue. The clamp stops wrap-around: 250 + 8 gives 255.
            const auto delta = row[(size_t) x] * amount;
            auto shift = [delta] (juce::uint8 c) { return (juce::uint8) juce::jlimit (0, 255, juce::roundToInt ((float) c + delta)); };
            pixels.setPixelColour (x, y, juce::Colour (shift (colour.getRed()), shift (colour.getGreen()),
                                                       shift (colour.getBlue()), colour.getAlpha()));
        }
    }
}
