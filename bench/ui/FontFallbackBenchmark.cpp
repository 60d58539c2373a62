// The fallback face's first use: copying Montserrat's glyphs, with the kerning between them, for the
// characters of a preset menu's texts, from a fresh face each time.
#include "state/FactoryPresets.h"
#include "ui/toolkit/Fonts.h"
#include "ui/toolkit/GlyphFallbackTypeface.h"

#include <benchmark/benchmark.h>

namespace
{
    juce::StringArray presetMenuTexts()
    {
        juce::StringArray texts { "Save Preset", "Delete Current Preset", "My Kick",
                                  juce::String::fromUTF8 ("\xce\x86\xce\xbb\xcf\x86\xce\xb1 \xe2\x98\x85 Glow") };

        for (const auto& entry : getFactoryPresetList())
            texts.add (juce::File::createFileWithoutCheckingPath ("/" + entry.relativePath).getFileNameWithoutExtension());

        return texts;
    }

    /** Printable ASCII, Latin-1 and Latin Extended-A (318 characters): far more than preset names
        mostly use, for the growth of the kerning pairs. */
    juce::StringArray wideLatinSet()
    {
        juce::String text;

        for (juce::juce_wchar c = 0x20; c < 0x17f; ++c)
            if (c < 0x7f || c >= 0xa0)
                text += juce::String::charToString (c);

        return { text };
    }

    void layOutWithAFreshFace (benchmark::State& state, const juce::StringArray& texts)
    {
        const auto medium = getMontserratMediumTypeface();

        for (auto _ : state)
        {
            juce::Typeface::Ptr face = new GlyphFallbackTypeface (medium);
            juce::Array<int> glyphs;
            juce::Array<float> offsets;

            for (const auto& text : texts)
                face->getGlyphPositions (text, glyphs, offsets);

            benchmark::DoNotOptimize (offsets.getLast());
        }
    }
}

static void fallbackFaceFirstUseForThePresetMenu (benchmark::State& state)
{
    layOutWithAFreshFace (state, presetMenuTexts());
}
BENCHMARK (fallbackFaceFirstUseForThePresetMenu)->Unit (benchmark::kMillisecond);

static void fallbackFaceFirstUseForAWideLatinSet (benchmark::State& state)
{
    layOutWithAFreshFace (state, wideLatinSet());
}
BENCHMARK (fallbackFaceFirstUseForAWideLatinSet)->Unit (benchmark::kMillisecond);
