/*
 * Checks stackBlur byte for byte against a slow, direct calculation of the same weighted window.
 * Each case fills an image with seeded random or white pixels, copies it into a plain array, blurs
 * the array with the reference and the image with the real function, then compares the two. As the
 * blur works in place, the copy has to be taken first. Further tests cover radii above 254, radii
 * below one and an invalid image.
 */
#include "ui/toolkit/DrawingPrimitives.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
    // The stack blur's result written out directly: per channel, the window of 2r + 1 pixels with
    // triangular weights (centre r + 1, ends 1), pixels beyond the ends repeating the end pixel, the
    // sum divided by (r + 1)^2 through mul / 2^shr with mul = ceil (2^shr / (r + 1)^2) and shr the
    // largest shift that keeps mul at or below 512. Rows first, then columns of the rows' result.
    struct Plane
    {
        int width, height, channels;
        // Channels are interleaved, rows follow without padding: in a plane 7 wide with 3
        // channels, x 2, y 1, c 1 is at (7 + 2) * 3 + 1 = 28.
        std::vector<int> values;

        int& at (int x, int y, int c) { return values[(size_t) ((y * width + x) * channels + c)]; }
        int at (int x, int y, int c) const { return values[(size_t) ((y * width + x) * channels + c)]; }
    };

    void blurReference (Plane& plane, int radius)
    {
        const auto weightSum = (std::uint64_t) (radius + 1) * (std::uint64_t) (radius + 1);
        // For radius 2 the weights sum to 9; log2 (512 * 9) is about 12.17, so shr is 12.
        const auto shr = (int) std::floor (std::log2 (512.0 * (double) weightSum));
        // Rounds up so that white stays white. With radius 2, 4096 / 9 gives 456, and (255 * 9 *
        // 456) >> 12 is 255; rounded down to 455 it would be 254.
        const auto mul = ((std::uint64_t) 1 << shr) / weightSum + (((std::uint64_t) 1 << shr) % weightSum != 0 ? 1 : 0);

        auto pass = [&] (bool rows)
        {
            // A full copy, because the window must read unblurred neighbours while results are
            // written into the plane.
            const auto source = plane;
            const auto length = rows ? plane.width : plane.height;

            for (int y = 0; y < plane.height; ++y)
                for (int x = 0; x < plane.width; ++x)
                    for (int c = 0; c < plane.channels; ++c)
                    {
                        std::uint64_t sum = 0;

                        for (int k = -radius; k <= radius; ++k)
                        {
                            // Repeats the end pixel: in a row of 6 with radius 17, x = 1 asks for
                            // -16 to 18 and gets 0 to 5.
                            const auto i = juce::jlimit (0, length - 1, (rows ? x : y) + k);
                            sum += (std::uint64_t) (radius + 1 - std::abs (k)) * (std::uint64_t) (rows ? source.at (i, y, c) : source.at (x, i, c));
                        }

                        plane.at (x, y, c) = (int) ((sum * mul) >> shr);
                    }
        };

        // Each pass drops the fraction, so swapping the two could change single values and break
        // the exact comparison.
        pass (true);
        pass (false);
    }

    int channelsOf (juce::Image::PixelFormat format)
    {
        return format == juce::Image::SingleChannel ? 1 : format == juce::Image::RGB ? 3 : 4;
    }

    Plane read (const juce::Image& image)
    {
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
        Plane plane { image.getWidth(), image.getHeight(), channelsOf (image.getFormat()), {} };
        plane.values.resize ((size_t) (plane.width * plane.height * plane.channels));

        // Goes through getPixelPointer because an image's lines may be padded. Bytes keep their
        // order in memory, which does not matter to the blur as channels are treated alike.
        for (int y = 0; y < plane.height; ++y)
            for (int x = 0; x < plane.width; ++x)
                for (int c = 0; c < plane.channels; ++c)
                    plane.at (x, y, c) = data.getPixelPointer (x, y)[c];

        return plane;
    }

    // Random bytes, kept premultiplied for ARGB (no colour channel above the alpha) as the framework's
    // images always are; fully white when asked, the largest sum the blur can meet.
    juce::Image makeImage (juce::Image::PixelFormat format, int width, int height, bool white, juce::Random& random)
    {
        // Left uncleared since the loops write each channel of each pixel; the software type keeps
        // the pixels in ordinary memory.
        juce::Image image (format, width, height, false, juce::SoftwareImageType());
        juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
        const auto channels = channelsOf (format);

        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                auto* pixel = data.getPixelPointer (x, y);
                const auto alpha = white ? 255 : random.nextInt (256);

                // nextInt excludes its upper bound, so alpha + 1 allows a colour equal to alpha,
                // and alpha 0 gives colour 0. For ARGB this also fills the alpha byte, which is
                // overwritten below.
                for (int c = 0; c < channels; ++c)
                    pixel[c] = (juce::uint8) (white ? 255 : (channels == 4 ? random.nextInt (alpha + 1) : random.nextInt (256)));

                if (channels == 4)
                    pixel[juce::PixelARGB::indexA] = (juce::uint8) alpha;
            }

        return image;
    }
}

TEST (StackBlur, MatchesTheWeightedWindowExactlyForEveryPixelFormat)
{
    // A fixed seed gives the same pixels each run, so a failure can be repeated.
    juce::Random random (0x5eed);

    // Single pixels, rows and columns make one or both passes work on a length of 1, where the
    // whole window is the same pixel.
    const struct { int width, height; } sizes[] = { { 1, 1 }, { 1, 9 }, { 13, 1 }, { 7, 5 }, { 41, 23 } };
    const int radii[] = { 1, 2, 3, 17, 254 };

    for (auto format : { juce::Image::SingleChannel, juce::Image::RGB, juce::Image::ARGB })
        for (const auto size : sizes)
            for (const auto radius : radii)
                for (const auto white : { false, true })
                {
                    auto image = makeImage (format, size.width, size.height, white, random);
                    auto expected = read (image);
                    blurReference (expected, radius);

                    stackBlur (image, radius);
                    ASSERT_EQ (read (image).values, expected.values)
                        << "format " << (int) format << ", " << size.width << " x " << size.height << ", radius " << radius;
                }

    // Every radius of the tables, on a small image whose windows all reach past its ends.
    for (int radius = 1; radius <= 254; ++radius)
        for (const auto white : { false, true })
        {
            auto image = makeImage (juce::Image::ARGB, 6, 5, white, random);
            auto expected = read (image);
            blurReference (expected, radius);

            stackBlur (image, radius);
            ASSERT_EQ (read (image).values, expected.values) << "radius " << radius;
        }
}

TEST (StackBlur, RadiiBeyondTheTablesBlurAsTheLargest)
{
    // The copy has its own pixels; assigning the image would share them, and both blurs would then
    // hit the same data.
    juce::Random random (7);
    auto atLimit = makeImage (juce::Image::ARGB, 30, 20, false, random);
    auto beyond = atLimit.createCopy();

    stackBlur (atLimit, 254);
    stackBlur (beyond, 1000);
    EXPECT_EQ (read (beyond).values, read (atLimit).values);
}

TEST (StackBlur, RadiusBelowOneAndEmptyImagesAreLeftAlone)
{
    juce::Random random (11);
    auto image = makeImage (juce::Image::RGB, 6, 4, false, random);
    const auto before = read (image).values;

    stackBlur (image, 0);
    stackBlur (image, -5);
    EXPECT_EQ (read (image).values, before);

    juce::Image invalid;
    stackBlur (invalid, 4);
    EXPECT_FALSE (invalid.isValid());
}
