/*
 * Pins down how knob and fader values are shown and how typed text is read back. The formatters
 * turn a number into a short string, readPlainNumber accepts or refuses a bare number, and the
 * percent and ratio parsers hand back the current value when they cannot read the text. Each test
 * walks through a table of inputs and expected results.
 */
#include "ui/editor/KnobValueTexts.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace KnobValueTexts;

TEST (KnobValueTexts, FormattersShowTheEditorsShortForms)
{
    // ratioText takes a step index, not a ratio: 2.0 shows "4:1". Indices outside 0 to 7 are
    // clamped, so -3.0 shows the first step and 40.0 the last.
    const struct { juce::String shown, expected; } cases[] = {
        { attackText (25.0), "25.0ms" },
        { attackText (0.01), "0.0ms" },
        { attackText (50.0), "50.0ms" },
        { releaseText (100.0), "100ms" },
        { releaseText (1500.0), "1500ms" },
        { releaseText (12.5), "12ms" },        // halves to even
        { releaseText (13.5), "14ms" },
        { percentText (42.5), "42%" },
        { percentText (0.0), "0%" },
        { unitPercentText (0.25), "25%" },
        { unitPercentText (1.0), "100%" },
        { ratioText (0.0), "1.5:1" },
        { ratioText (2.0), "4:1" },
        { ratioText (6.5), "SMASH" },          // halves away from zero
        { ratioText (7.0), "SMASH" },
        { ratioText (-3.0), "1.5:1" },
        { ratioText (40.0), "SMASH" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.shown, c.expected);
}

TEST (KnobValueTexts, PlainNumbersAreReadStrictly)
{
    // A comma counts as a decimal point, but only one separator of either kind may occur: "1,5"
    // reads as 1.5 and "1.5,0" is refused. The 0 in the unreadable rows is a filler and is not
    // compared.
    const struct { const char* text; bool readable; double value; } cases[] = {
        { "1,5", true, 1.5 },
        { " 12 ", true, 12.0 },
        { "+20", true, 20.0 },
        { "-5", true, -5.0 },
        { ".5", true, 0.5 },
        { "1.5,0", false, 0 },
        { "1.2.3", false, 0 },
        { "1,,5", false, 0 },
        { "", false, 0 },
        { "   ", false, 0 },
        { "-", false, 0 },
        { "5-", false, 0 },
        { "12dB", false, 0 },
        { "1e999", false, 0 },
        { "nan", false, 0 },
        { "inf", false, 0 },
        { "1\n2", false, 0 },
    };

    for (const auto& c : cases)
    {
        const auto value = readPlainNumber (c.text);
        EXPECT_EQ (value.has_value(), c.readable) << c.text;

        // The second condition is needed because EXPECT_EQ lets the test go on after a mismatch,
        // and an empty optional must not be dereferenced.
        if (c.readable && value.has_value())
            EXPECT_DOUBLE_EQ (*value, c.value) << c.text;
    }

    // A long run of digits is still a finite number; one beyond the double range is not readable.
    EXPECT_TRUE (readPlainNumber (juce::String::repeatedString ("9", 300)).has_value());
    EXPECT_FALSE (readPlainNumber (juce::String::repeatedString ("9", 400)).has_value());
}

TEST (KnobValueTexts, PercentParsersKeepTheCurrentValueForUnreadableText)
{
    // No readable row gives 33, so that result can only be the current value handed back.
    constexpr double current = 33.0;
    const struct { const char* text; double push; double mix; } cases[] = {
        { "1,5", 1.5, 0.015 },
        { "1.5,0", current, current },
        { "+20%", 20.0, 0.2 },
        { "20 %", 20.0, 0.2 },
        { " 50% ", 50.0, 0.5 },
        { "-5", 0.0, 0.0 },
        { "150", 100.0, 1.0 },
        { "20%%", current, current },
        { "%", current, current },
        { "", current, current },
        { "abc", current, current },
        { "nan", current, current },
        { "1e999", current, current },
    };

    for (const auto& c : cases)
    {
        // The same text goes through both parsers. "1,5" gives 1.5 and 0.015, while "150" is
        // clamped to 100 and 1.0.
        EXPECT_DOUBLE_EQ (percentParser (c.text, current), c.push) << c.text;
        EXPECT_DOUBLE_EQ (unitPercentParser (c.text, current), c.mix) << c.text;
    }
}

TEST (KnobValueTexts, RatioParserPicksTheNearestRatio)
{
    constexpr double current = 3.0;
    // The expected value is a step index: "10" gives 4 and "16" gives 5. Only the number before
    // the colon counts, so "4:7" reads like "4".
    const struct { const char* text; double index; } cases[] = {
        { "4:1", 2 }, { "4", 2 }, { "  4  ", 2 }, { "4:7", 2 },
        { "3", 1 },            // midway between 2 and 4: the lower ratio
        { "10", 4 }, { "16", 5 }, { "100", 6 }, { "1.5", 0 }, { "0", 0 }, { "1", 0 },
        { "smash", 7 }, { "SMASH", 7 }, { "All", 7 },
        { ":1", current }, { "4.5.1", current }, { "", current }, { "-4", current },
        { "four", current }, { "1e3", current },
    };

    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (ratioParser (c.text, current), c.index) << c.text;
}
