/*
 * Checks artwork and fonts straight from the resources folder of the source tree, without a
 * processor or editor. Two value-parameterised suites each walk a table of expectations: one
 * decodes PNGs and compares pixel size and alpha, the other compares a font file's length and
 * naming table, then loads it as a typeface. Tests load their own copy of a file and share nothing
 * but the constant tables. The loading helpers report failure with an empty image or string, which
 * the tests then turn into a failed check.
 */
#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <ostream>

namespace
{
    juce::File resourceFile (const juce::String& relativePath)
    {
        return juce::File (TORVEL_SOURCE_DIR).getChildFile ("resources").getChildFile (relativePath);
    }

    //==============================================================================
    struct ImageCase
    {
        const char* file;
        int width, height;
        bool isBackground; // backgrounds cover the editor; controls are cut out of transparency
    };

    // GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
    // ImageCase; without it a failing case would be shown as raw bytes instead of its file name.
    void PrintTo (const ImageCase& c, std::ostream* os) { *os << c.file; }

    const ImageCase imageCases[] = {
        { "images/Torvel_BG.png",              1664, 960, true },
        { "images/Torvel_BG_VINTAGE.png",      1664, 960, true },
        { "images/Torvel_KNOB_BLACK.png",       224, 224, false },
        { "images/Torvel_KNOB_GREEN.png",       224, 224, false },
        { "images/Torvel_KNOB_YELLOW.png",      224, 224, false },
        { "images/SMALL_KNOB_BLACK.png",        128, 128, false },
        { "images/Torvel_SLIDER_GREEN.png",      84,  82, false },
        { "images/Torvel_SLIDER_YELLOW.png",     84,  82, false },
        { "images/Torvel_SLIDER_BLACK.png",     148,  82, false },
    };

    // Returns an invalid image when the file cannot be opened or lacks a PNG signature, so callers
    // have to test isValid() before they read pixels.
    juce::Image loadPng (const juce::File& file)
    {
        juce::FileInputStream in (file);

        if (! in.openedOk())
            return {};

        juce::PNGImageFormat png;

        if (! png.canUnderstand (in))
            return {};

        // canUnderstand has already read signature bytes from the stream, and the decoder expects
        // them; without the rewind it would start part-way into the header.
        in.setPosition (0);
        return png.decodeImage (in);
    }

    class ArtworkImage : public ::testing::TestWithParam<ImageCase> {};

    TEST_P (ArtworkImage, IsAPngOfItsExactPixelSize)
    {
        const auto& c = GetParam();
        const auto image = loadPng (resourceFile (c.file));

        ASSERT_TRUE (image.isValid()) << c.file << " is missing or not a PNG";
        EXPECT_EQ (image.getWidth(), c.width);
        EXPECT_EQ (image.getHeight(), c.height);
    }

    TEST_P (ArtworkImage, BackgroundsAreOpaqueAndControlsTransparentBeyondTheirShape)
    {
        const auto& c = GetParam();
        const auto image = loadPng (resourceFile (c.file));
        ASSERT_TRUE (image.isValid());

        // Last valid column and row: a 224 x 224 knob is probed at 0 and 223, since pixel
        // positions count from zero.
        const auto w = image.getWidth() - 1, h = image.getHeight() - 1;
        const juce::Point<int> corners[] = { { 0, 0 }, { w, 0 }, { 0, h }, { w, h } };

        for (auto p : corners)
        {
            const auto alpha = image.getPixelAt (p.x, p.y).getAlpha();

            // Exact values, not thresholds: a faint shadow that reaches a control's corner, with
            // alpha 1 say, already fails.
            if (c.isBackground)
                EXPECT_EQ (alpha, 255) << "corner " << p.x << "," << p.y;
            else
                EXPECT_EQ (alpha, 0) << "corner " << p.x << "," << p.y;
        }

        // The control itself is solid where the look-and-feel centres it.
        EXPECT_EQ (image.getPixelAt (image.getWidth() / 2, image.getHeight() / 2).getAlpha(), 255);
    }

    INSTANTIATE_TEST_SUITE_P (EmbeddedImages, ArtworkImage, ::testing::ValuesIn (imageCases));

    //==============================================================================
    /** Reads one entry of a TrueType file's naming table (Windows platform, Unicode BMP, US
        English), the names a font carries independently of the platform's font engine. */
    juce::String readNameEntry (const juce::MemoryBlock& font, int nameId)
    {
        const auto* bytes = static_cast<const juce::uint8*> (font.getData());
        const auto size = font.getSize();

        // Big-endian reads, as TrueType stores its numbers. Past the end they give -1, which ends
        // a loop over tables or entries before its first pass and equals none of the ids compared
        // below.
        auto u16 = [&] (size_t at) -> int { return at + 2 <= size ? (bytes[at] << 8) | bytes[at + 1] : -1; };
        auto u32 = [&] (size_t at) -> juce::int64
        {
            return at + 4 <= size ? ((juce::int64) bytes[at] << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3] : -1;
        };

        const auto tableCount = u16 (4);

        for (int t = 0; t < tableCount; ++t)
        {
            // The file header takes 12 bytes and each table record 16, so record 2 starts at byte
            // 44. The tag is its first 4 bytes, and the table's offset from the start of the file
            // follows at +8.
            const auto record = 12 + (size_t) t * 16;

            if (juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes + record), 4) != "name")
                continue;

            const auto table = (size_t) u32 (record + 8);
            const auto count = u16 (table + 2);
            // The strings lie in a pool whose offset counts from the start of the naming table,
            // while the entries directly follow the table's 6-byte header, 12 bytes each.
            const auto strings = table + (size_t) u16 (table + 4);

            for (int i = 0; i < count; ++i)
            {
                const auto entry = table + 6 + (size_t) i * 12;

                if (u16 (entry) != 3 || u16 (entry + 2) != 1 || u16 (entry + 4) != 0x409 || u16 (entry + 6) != nameId)
                    continue;

                const auto length = (size_t) u16 (entry + 8);
                const auto start = strings + (size_t) u16 (entry + 10);

                // A string that would run past the data gives an empty name, which differs from
                // the names in fontCases and so fails the test.
                if (start + length > size)
                    return {};

                juce::String name;
                // Two bytes, high one first, make one character: 0x00 0x4A gives 'J'. The length
                // counts bytes, and the k + 1 bound leaves out an odd last one.
                for (size_t k = 0; k + 1 < length; k += 2)
                    name += juce::String::charToString ((juce::juce_wchar) ((bytes[start + k] << 8) | bytes[start + k + 1]));

                return name;
            }
        }

        return {};
    }

    struct FontCase
    {
        const char* file;
        size_t bytes;          // size of the published file
        const char* family;    // family name inside the file (naming table, name 1)
        const char* subfamily; // its subfamily (name 2)
        const char* typefaceName;  // family the framework reports for the loaded typeface
        const char* typefaceStyle; // style the framework reports
    };

    void PrintTo (const FontCase& c, std::ostream* os) { *os << c.file; }

    // The framework reads the typographic family (name 16) and style (name 17) where a file has
    // them, so the weights other than Bold load as family "Montserrat" or "Jost" with a weight
    // style, while their legacy family names carry the weight.
    const FontCase fontCases[] = {
        { "fonts/MontserratMedium.ttf", 330872, "Montserrat Medium", "Regular", "Montserrat", "Medium" },
        { "fonts/MontserratLight.ttf",  330888, "Montserrat Light",  "Regular", "Montserrat", "Light" },
        { "fonts/MontserratBold.ttf",   335788, "Montserrat",        "Bold",    "Montserrat", "Bold" },
        { "fonts/JostBlack.ttf",         61692, "Jost Black",        "Regular", "Jost",       "Black" },
    };

    class EmbeddedFont : public ::testing::TestWithParam<FontCase> {};

    TEST_P (EmbeddedFont, IsThePublishedFileWithItsFamilyNames)
    {
        const auto& c = GetParam();
        juce::MemoryBlock data;
        ASSERT_TRUE (resourceFile (c.file).loadFileAsData (data)) << c.file << " is missing";

        EXPECT_EQ (data.getSize(), c.bytes);
        EXPECT_EQ (readNameEntry (data, 1), juce::String (c.family));
        EXPECT_EQ (readNameEntry (data, 2), juce::String (c.subfamily));
    }

    TEST_P (EmbeddedFont, LoadsAsATypefaceWithItsFamilyAndStyle)
    {
        const auto& c = GetParam();
        juce::MemoryBlock data;
        ASSERT_TRUE (resourceFile (c.file).loadFileAsData (data));

        const auto typeface = juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
        ASSERT_NE (typeface, nullptr);
        EXPECT_EQ (typeface->getName(), juce::String (c.typefaceName));
        EXPECT_EQ (typeface->getStyle(), juce::String (c.typefaceStyle));

        // A typeface that cannot map letters would draw nothing in the editor.
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        typeface->getGlyphPositions ("THRESH 4:1", glyphs, offsets);
        // Ten characters, space and colon included, have to give ten glyphs. The last offset is
        // where the text ends, so a value above zero means that it has width. Glyph 0 is a font's
        // missing-glyph shape, so 'T' must map to another one.
        ASSERT_EQ (glyphs.size(), 10);
        EXPECT_GT (offsets.getLast(), 0.0f);
        EXPECT_NE (glyphs[0], 0);
    }

    INSTANTIATE_TEST_SUITE_P (EmbeddedFonts, EmbeddedFont, ::testing::ValuesIn (fontCases));
}
