/*
 * Builds a small PNG in memory, decodes it through ArtworkDecode and checks the result against
 * JUCE's direct loader and against juce::ImageCache. The cache is shared by the whole process and
 * outlives a single test, so the tests clean up the entries they leave in it.
 */
#include "ui/toolkit/ArtworkDecode.h"

#include <gtest/gtest.h>

namespace
{
    /** A small PNG in memory. */
    struct PngData
    {
        juce::Image source { juce::Image::ARGB, 7, 5, true };
        juce::MemoryBlock bytes;

        PngData()
        {
            // The largest values are 6 * 30 = 180, 4 * 50 = 200 and 100 + 6 * 20 = 220, so no
            // channel wraps in its eight bits.
            for (int y = 0; y < source.getHeight(); ++y)
                for (int x = 0; x < source.getWidth(); ++x)
                    source.setPixelAt (x, y, juce::Colour ((juce::uint8) (x * 30), (juce::uint8) (y * 50), 200, (juce::uint8) (100 + x * 20)));

            // The stream trims the block to the written length when it is destroyed, so size() is
            // right once the constructor has returned.
            juce::MemoryOutputStream out (bytes, false);
            juce::PNGImageFormat().writeImageToStream (source, out);
        }

        // Locals declared after the PngData die before it, so their images no longer count as used
        // here and the cache can drop them. An entry left behind could answer for a later buffer
        // at the same address.
        ~PngData() { juce::ImageCache::releaseUnusedImages(); }

        const void* data() const { return bytes.getData(); }
        int size() const { return (int) bytes.getSize(); }
    };
}

TEST (ArtworkDecode, GivesThePixelsOfTheFileAndCachesThemForTheNextLookUp)
{
    PngData png;
    ArtworkDecode decode (png.data(), png.size());
    const auto image = decode.take();
    const auto direct = juce::ImageFileFormat::loadFrom (png.data(), (size_t) png.size());

    ASSERT_TRUE (image.isValid());
    ASSERT_EQ (image.getBounds(), direct.getBounds());
    ASSERT_EQ (image.getFormat(), direct.getFormat());

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ASSERT_EQ (image.getPixelAt (x, y), direct.getPixelAt (x, y)) << x << ", " << y;

    // Image equality compares the shared pixel data and not the colours, so these checks fail if a
    // second copy was decoded.
    EXPECT_EQ (decode.take(), image);
    EXPECT_EQ (juce::ImageCache::getFromMemory (png.data(), png.size()), image);
    EXPECT_EQ (ArtworkDecode (png.data(), png.size()).take(), image);
}

TEST (ArtworkDecode, KeepsTheCopyThatWasCachedWhileItDecoded)
{
    PngData png;
    ArtworkDecode decode (png.data(), png.size());
    // Fills the cache between the start of the decode and take(), which must then give up its own
    // copy.
    const auto cachedMeanwhile = juce::ImageCache::getFromMemory (png.data(), png.size());

    EXPECT_EQ (decode.take(), cachedMeanwhile);
}

TEST (ArtworkDecode, DataThatIsNoImageGivesANullImage)
{
    const char notAnImage[] = "not an image at all";
    EXPECT_TRUE (ArtworkDecode (notAnImage, (int) sizeof (notAnImage)).take().isNull());
}
