#include "ui/toolkit/HalfScaleArtwork.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
    // Noise with soft edges, so that any difference in resampling shows.
    juce::Image noisyArtwork (int width, int height)
    {
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Random random (42);

        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixelAt (x, y, juce::Colour ((juce::uint8) random.nextInt (256), (juce::uint8) random.nextInt (256),
                                                      (juce::uint8) random.nextInt (256), (juce::uint8) random.nextInt (256)));

        return image;
    }

    /** Paints at the given scale into a fresh image, the way a peer or a snapshot does. */
    template <typename Painter>
    juce::Image paintAt (float scale, int width, int height, Painter&& paint)
    {
        juce::Image target (juce::Image::ARGB, juce::roundToInt ((float) width * scale), juce::roundToInt ((float) height * scale), true);
        juce::Graphics g (target);
        g.addTransform (juce::AffineTransform::scale (scale));
        g.setOpacity (0.7f);
        paint (g);
        return target;
    }

    /** In the stored (premultiplied) channels, where one step of rounding is one step. */
    int largestDifference (const juce::Image& a, const juce::Image& b)
    {
        int largest = 0;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
            {
                const auto p = a.getPixelAt (x, y).getPixelARGB(), q = b.getPixelAt (x, y).getPixelARGB();
                for (auto difference : { p.getAlpha() - q.getAlpha(), p.getRed() - q.getRed(),
                                         p.getGreen() - q.getGreen(), p.getBlue() - q.getBlue() })
                    largest = juce::jmax (largest, std::abs (difference));
            }

        return largest;
    }
}

TEST (HalfScaleArtwork, LooksLikeTheScaledDownArtworkAtEveryScale)
{
    const auto artwork = noisyArtwork (64, 48);
    const auto direct = [&] (juce::Graphics& g) { g.drawImageTransformed (artwork, juce::AffineTransform::scale (0.5f)); };

    for (auto scale : { 1.0f, 2.0f, 1.5f })
    {
        juce::Image copy;
        const auto viaCopy = paintAt (scale, 32, 24, [&] (juce::Graphics& g) { drawArtworkAtHalfScale (g, artwork, copy); });
        const auto expected = paintAt (scale, 32, 24, direct);

        // The copy rounds once more to 8 bits before the opacity applies: two steps at most.
        EXPECT_LE (largestDifference (viaCopy, expected), 2) << "scale " << scale;
        // Only the 1x paint takes the copy; a sharper screen keeps the artwork's own pixels.
        EXPECT_EQ (copy.isValid(), scale == 1.0f) << "scale " << scale;
    }
}

TEST (HalfScaleArtwork, TheCopyIsMadeOnceAndAMissingArtworkDrawsNothing)
{
    const auto artwork = noisyArtwork (64, 48);
    juce::Image copy;

    paintAt (1.0f, 32, 24, [&] (juce::Graphics& g) { drawArtworkAtHalfScale (g, artwork, copy); });
    ASSERT_TRUE (copy.isValid());
    const auto made = copy;
    paintAt (1.0f, 32, 24, [&] (juce::Graphics& g) { drawArtworkAtHalfScale (g, artwork, copy); });
    EXPECT_EQ (copy, made);

    juce::Image none;
    const auto blank = paintAt (1.0f, 32, 24, [&] (juce::Graphics& g) { drawArtworkAtHalfScale (g, {}, none); });
    EXPECT_FALSE (none.isValid());
    EXPECT_EQ (blank.getPixelAt (5, 5).getAlpha(), 0);
}
