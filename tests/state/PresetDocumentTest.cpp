#include "state/PresetDocument.h"

#include "processor/TorvelAudioProcessor.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
    //==============================================================================
    struct StrictNumberCase
    {
        const char* text;
        bool accepted;
        double value;
    };

    class StrictNumber : public ::testing::TestWithParam<StrictNumberCase> {};

    TEST_P (StrictNumber, AcceptsOnlyPlainDecimalNumbers)
    {
        const auto& c = GetParam();
        double value = -12345.0;

        EXPECT_EQ (parseStrictNumber (juce::String::fromUTF8 (c.text), value), c.accepted) << c.text;

        if (c.accepted)
            EXPECT_DOUBLE_EQ (value, c.value) << c.text;
        else
            EXPECT_EQ (value, -12345.0) << "a rejected text must leave the value alone: " << c.text;
    }

    constexpr double unused = 0.0;

    INSTANTIATE_TEST_SUITE_P (Table, StrictNumber, ::testing::Values (
        StrictNumberCase { "25", true, 25.0 },
        StrictNumberCase { "25.0", true, 25.0 },
        StrictNumberCase { "  -10.5 \t\r\n", true, -10.5 },
        StrictNumberCase { "+5", true, 5.0 },
        StrictNumberCase { "5.", true, 5.0 },
        StrictNumberCase { ".5", true, 0.5 },
        StrictNumberCase { "-.5", true, -0.5 },
        StrictNumberCase { "1E3", true, 1000.0 },
        StrictNumberCase { "1e+3", true, 1000.0 },
        StrictNumberCase { "-6.705522537231445e-7", true, -6.705522537231445e-7 },
        StrictNumberCase { "1e-400", true, 0.0 },
        StrictNumberCase { "1e-00000000000000000000400", true, 0.0 },
        StrictNumberCase { "1e-99999999999999999999", true, 0.0 },
        StrictNumberCase { "0.009999999776482582", true, 0.009999999776482582 },
        StrictNumberCase { "", false, unused },
        StrictNumberCase { "   ", false, unused },
        StrictNumberCase { ".", false, unused },
        StrictNumberCase { "-", false, unused },
        StrictNumberCase { "+", false, unused },
        StrictNumberCase { "+-5", false, unused },
        StrictNumberCase { "5 dB", false, unused },
        StrictNumberCase { "5dB", false, unused },
        StrictNumberCase { "0x1A", false, unused },
        StrictNumberCase { "2,5", false, unused },
        StrictNumberCase { "inf", false, unused },
        StrictNumberCase { "-inf", false, unused },
        StrictNumberCase { "nan", false, unused },
        StrictNumberCase { "1e", false, unused },
        StrictNumberCase { "1e+", false, unused },
        StrictNumberCase { "e5", false, unused },
        StrictNumberCase { "1e400", false, unused },
        StrictNumberCase { "-1e309", false, unused },
        StrictNumberCase { "1e99999999999999999999", false, unused },
        StrictNumberCase { "1 2", false, unused },
        StrictNumberCase { "1.2.3", false, unused },
        StrictNumberCase { "\xef\xbc\x95", false, unused }));  // a full-width digit five

    TEST (StrictNumberLimits, IntegersBeyondTheRangeOfADoubleAreRejected)
    {
        double value = 0.0;
        EXPECT_FALSE (parseStrictNumber ("1" + juce::String::repeatedString ("0", 1500), value));
        EXPECT_FALSE (parseStrictNumber ("4" + juce::String::repeatedString ("0", 308), value));
        EXPECT_TRUE (parseStrictNumber ("1" + juce::String::repeatedString ("0", 300), value));
        EXPECT_DOUBLE_EQ (value, 1e300);
        EXPECT_TRUE (parseStrictNumber ("1" + juce::String::repeatedString ("0", 1500) + "e-1400", value));
        EXPECT_DOUBLE_EQ (value, 1e100);
    }
}
