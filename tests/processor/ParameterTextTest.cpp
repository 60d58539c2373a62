/*
 * Pins down how parameter values become text and how typed text becomes values, together with the
 * order, groups, ranges, defaults and labels of the parameters. The fixture attaches the real
 * layout to a stub processor, and its tests look parameters up by id and go through their
 * normalised 0 to 1 interface, so range clamping and snapping take part in the results. The parser
 * and the release mapping are also called directly, without a parameter around them.
 */
#include "processor/ParameterIds.h"
#include "processor/ParameterLayout.h"
#include "processor/ParameterText.h"
#include "support/StubAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
    // The texts go through the parameters themselves, as hosts and attachments use them.
    class ParameterTextTest : public ::testing::Test
    {
    protected:
        // Throws instead of returning null, so a mistyped id in a table fails the test with that
        // id in the message. The cast is needed because the processor lists its parameters by a
        // base type that has no paramID.
        juce::RangedAudioParameter& param (const char* id)
        {
            for (auto* p : processor.getParameters())
                if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p); ranged != nullptr && ranged->paramID == id)
                    return *ranged;

            throw std::runtime_error (std::string ("no parameter ") + id);
        }

        juce::String textAt (const char* id, float value)
        {
            auto& p = param (id);
            // The tables hold values in the parameter's own unit, while getText takes a normalised
            // one. A length of 0 sets no limit, so "Dual Mono" comes back whole.
            return p.getText (p.convertTo0to1 (value), 0);
        }

        float valueOfText (const char* id, const juce::String& text)
        {
            auto& p = param (id);
            // The parsed text arrives normalised and is turned back into the parameter's unit.
            // Values outside the range end at its edge on the way: "99" for inputGain gives 30.
            return p.convertFrom0to1 (p.getValueForText (text));
        }

        // Must stay ahead of the state, which keeps a reference to it and registers the parameters
        // with it during construction.
        TestSupport::StubAudioProcessor processor;

        juce::AudioProcessorValueTreeState state { processor, nullptr, "PARAMETERS_V2", createParameterLayout() };
    };

    struct ToTextCase { const char* id; float value; const char* text; };

    TEST_F (ParameterTextTest, ValuesShowAsHostsExpect)
    {
        // HPF_SC holds a step, not a frequency: 0 is "Off" and a step n from 1 up shows n + 9 Hz,
        // so 91 reads "100 Hz" and the last step, 241, reads "250 Hz". For choices the value is an
        // index. A tiny negative gain loses its sign when it rounds to zero, and Release 50.5
        // shows as "50 ms".
        const ToTextCase cases[] {
            { "threshold", -10.0f, "-10.00 dB" },
            { "inputGain", -0.001f, "0.00 dB" },
            { "outputGain", 12.345f, "12.35 dB" },
            { "Attack", 25.0f, "25.00 ms" },
            { "Attack", 0.01f, "0.01 ms" },
            { "Release", 100.0f, "100 ms" },
            { "Release", 50.5f, "50 ms" },
            { "Release", 1500.0f, "1500 ms" },
            { "Mix", 1.0f, "100%" },
            { "Mix", 0.505f, "50%" },
            { "ReleaseShape", 0.0f, "0%" },
            { "EvenSaturation", 60.4f, "60%" },
            { "OddSaturation", 100.0f, "100%" },
            { "HPF_SC", 0.0f, "Off" },
            { "HPF_SC", 1.0f, "10 Hz" },
            { "HPF_SC", 91.0f, "100 Hz" },
            { "HPF_SC", 241.0f, "250 Hz" },
            { "Bypass", 0.0f, "Off" },
            { "Bypass", 1.0f, "On" },
            { "LPF_SC", 1.0f, "On" },
            { "TRAFO1", 1.0f, "On" },
            { "DualMono", 0.0f, "Stereo" },
            { "DualMono", 1.0f, "Dual Mono" },
            { "ratio", 2.0f, "4:1" },
            { "ratio", 7.0f, "SMASH" },
            { "SafeLimiterMode", 2.0f, "Aggro" },
            { "kneeType", 1.0f, "Soft" },
            { "MOD", 1.0f, "Vintage" },
        };

        for (const auto& c : cases)
            EXPECT_EQ (textAt (c.id, c.value), c.text) << c.id << " at " << c.value;
    }

    struct FromTextCase { const char* id; const char* text; float value; };

    TEST_F (ParameterTextTest, TypedTextsReadAsTheirValues)
    {
        // Text that is not a plain number once trimmed and freed of a unit counts as 0, which is
        // then pulled into the range: "nonsense" gives Attack its minimum of 0.01. Seconds are not
        // scaled, so "2 s" is 2 ms, whereas "0.25khz" is 250 Hz and lands on step 241. Mix is
        // typed in percent, so "0.5" means 0.005.
        const FromTextCase cases[] {
            { "inputGain", "  12.5 dB  ", 12.5f },
            { "inputGain", "12,5", 0.0f },
            { "inputGain", "+3", 3.0f },
            { "inputGain", "3-", 0.0f },
            { "inputGain", "1e3", 0.0f },
            { "inputGain", ".", 0.0f },
            { "inputGain", "-", 0.0f },
            { "inputGain", "1.2.3", 0.0f },
            { "inputGain", "99", 30.0f },
            { "inputGain", "3 dB%", 0.0f },
            { "inputGain", "-6DB", -6.0f },
            { "Attack", "nonsense", 0.01f },
            { "Attack", "10ms", 10.0f },
            { "Release", "2 s", 2.0f },
            { "Release", "250 sec", 250.0f },
            { "Release", "4x", 4.0f },
            { "Mix", "50", 0.5f },
            { "Mix", "50 %", 0.5f },
            { "Mix", "0.5", 0.005f },
            { "EvenSaturation", "140", 100.0f },
            { "HPF_SC", "0.25khz", 241.0f },
            { "HPF_SC", "0.1 kHz", 91.0f },
            { "HPF_SC", "9hz", 0.0f },
            { "HPF_SC", "10 Hz", 1.0f },
            { "HPF_SC", "1000", 241.0f },
            { "HPF_SC", "abc", 0.0f },
            { "HPF_SC", " OFF ", 0.0f },
            { "Bypass", " on ", 1.0f },
            { "Bypass", "TRUE", 1.0f },
            { "Bypass", "1", 1.0f },
            { "Bypass", "On.", 0.0f },
            { "Bypass", "yes", 0.0f },
            { "DualMono", "MONO", 1.0f },
            { "DualMono", "dual", 1.0f },
            { "DualMono", "Stereo", 0.0f },
            { "DualMono", "", 0.0f },
            { "ratio", "SMASH", 7.0f },
        };

        // The comparison needs a tolerance because the value has been normalised and converted
        // back, which costs some float precision.
        for (const auto& c : cases)
            EXPECT_NEAR (valueOfText (c.id, c.text), c.value, 1.0e-4f) << c.id << " from '" << c.text << "'";
    }

    TEST (ParseValueText, RemovesOnlyOneMarker)
    {
        EXPECT_FLOAT_EQ (ParameterText::parseValueText ("12 %"), 12.0f);
        // One marker is taken off the end; what remains still has a unit in it, is no longer a
        // number and so reads as 0.
        EXPECT_FLOAT_EQ (ParameterText::parseValueText ("12 ms %"), 0.0f);
        EXPECT_FLOAT_EQ (ParameterText::parseValueText ("1.5kHz"), 1500.0f);
        EXPECT_FLOAT_EQ (ParameterText::parseValueText (""), 0.0f);
    }

    TEST (ReleaseMapping, TwoLinearHalvesMeetAtOneHundredMs)
    {
        struct Case { float normalised, ms; };
        // The lower half runs from 1 to 100 ms and the upper from 100 to 1500 ms. At 0.25 that
        // gives 1 + 99 * 0.5 = 50.5, at 0.75 it gives 100 + 1400 * 0.5 = 800. Positions outside 0
        // to 1 are held at the ends.
        const Case cases[] { { 0.0f, 1.0f }, { 0.25f, 50.5f }, { 0.5f, 100.0f }, { 0.75f, 800.0f }, { 1.0f, 1500.0f },
                             { -0.3f, 1.0f }, { 1.7f, 1500.0f } };

        for (const auto& c : cases)
            EXPECT_NEAR (releaseFrom0To1 (1.0f, 1500.0f, c.normalised), c.ms, 1.0e-3f) << c.normalised;

        EXPECT_FLOAT_EQ (releaseTo0To1 (1.0f, 1500.0f, 100.0f), 0.5f);
        // The inverse clamps as well: 0 ms lies below the 1 ms minimum and maps to 0, 5000 ms maps
        // to 1. For 800 ms it gives 0.5 + 0.5 * 700 / 1400 = 0.75.
        EXPECT_FLOAT_EQ (releaseTo0To1 (1.0f, 1500.0f, 0.0f), 0.0f);
        EXPECT_FLOAT_EQ (releaseTo0To1 (1.0f, 1500.0f, 5000.0f), 1.0f);
        EXPECT_NEAR (releaseTo0To1 (1.0f, 1500.0f, 800.0f), 0.75f, 1.0e-6f);
    }

    TEST_F (ParameterTextTest, ReleaseParameterUsesTheMapping)
    {
        auto& release = param ("Release");
        EXPECT_FLOAT_EQ (release.convertFrom0to1 (0.5f), 100.0f);
        EXPECT_EQ (release.getText (0.5f, 0), "100 ms");
        EXPECT_FLOAT_EQ (release.getDefaultValue(), 0.5f);
    }

    TEST_F (ParameterTextTest, LayoutHoldsNineteenParametersInFourGroupsInTableOrder)
    {
        const char* expected[] { "Bypass", "inputGain", "outputGain", "Attack", "Release", "ratio", "threshold",
                                 "SafeLimiterMode", "kneeType", "DualMono", "ReleaseShape", "MOD", "HPF_SC", "LPF_SC",
                                 "Mix", "EvenSaturation", "OddSaturation", "TRAFO1", "TRAFO2" };

        const auto& params = processor.getParameters();
        // The loop below runs to params.size() and indexes expected[], which has 19 entries, so a
        // larger count has to stop the test here.
        ASSERT_EQ (params.size(), 19);

        for (int i = 0; i < params.size(); ++i)
            EXPECT_EQ (dynamic_cast<juce::RangedAudioParameter*> (params[i])->paramID, expected[i]) << i;

        // Passing false lists the direct children of the root without descending into nested
        // groups.
        const auto groups = processor.getParameterTree().getSubgroups (false);
        ASSERT_EQ (groups.size(), 4);
        const std::pair<const char*, const char*> groupNames[] { { "general", "General" }, { "compressor", "Compressor" },
                                                                 { "advanced", "Advanced" }, { "character", "Character" } };
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ (groups[i]->getID(), groupNames[i].first);
            EXPECT_EQ (groups[i]->getName(), groupNames[i].second);
        }
    }

    // Range and default are in the parameter's own unit. An interval of 0 means a continuous
    // range, and 1 means whole steps, as for switches and choices.
    struct DefinitionCase { const char* id; const char* name; float start, end, interval, defaultValue; const char* label; };

    TEST_F (ParameterTextTest, RangesDefaultsAndLabelsMatchTheLayout)
    {
        // The "%" label says nothing about the range: Mix and ReleaseShape run from 0 to 1 and are
        // scaled when shown, while the two saturation amounts already run from 0 to 100.
        const DefinitionCase cases[] {
            { "Bypass", "Bypass", 0, 1, 1, 0, "" },
            { "inputGain", "Input", -30, 30, 0, 0, "dB" },
            { "outputGain", "Output", -30, 30, 0, 0, "dB" },
            { "Attack", "Attack", 0.01f, 50, 0.01f, 25, "ms" },
            { "Release", "Release", 1, 1500, 0, 100, "ms" },
            { "ratio", "Ratio", 0, 7, 1, 2, "" },
            { "threshold", "Threshold", -50, 0, 0, -10, "dB" },
            { "SafeLimiterMode", "Limiter Mode", 0, 2, 1, 1, "" },
            { "kneeType", "Knee Mode", 0, 1, 1, 1, "" },
            { "DualMono", "Channel Mode (ignored in mono)", 0, 1, 1, 0, "" },
            { "ReleaseShape", "DC Threshold", 0, 1, 0, 0, "%" },
            { "MOD", "Compressor Mode", 0, 1, 1, 0, "" },
            { "HPF_SC", "Sidechain HPF", 0, 241, 1, 0, "Hz" },
            { "LPF_SC", "Sidechain LPF", 0, 1, 1, 0, "" },
            { "Mix", "Global Mix", 0, 1, 0, 1, "%" },
            { "EvenSaturation", "PUSH", 0, 100, 0, 0, "%" },
            { "OddSaturation", "GLOW", 0, 100, 0, 0, "%" },
            { "TRAFO1", "Input Transformer", 0, 1, 1, 1, "" },
            { "TRAFO2", "Output Transformer", 0, 1, 1, 1, "" },
        };

        for (const auto& c : cases)
        {
            auto& p = param (c.id);
            const auto& range = p.getNormalisableRange();
            EXPECT_EQ (p.getName (100), c.name) << c.id;
            EXPECT_FLOAT_EQ (range.start, c.start) << c.id;
            EXPECT_FLOAT_EQ (range.end, c.end) << c.id;
            EXPECT_FLOAT_EQ (range.interval, c.interval) << c.id;
            // getDefaultValue() is normalised, so it is converted before being compared with the
            // table.
            EXPECT_NEAR (p.convertFrom0to1 (p.getDefaultValue()), c.defaultValue, 1.0e-4f) << c.id;
            EXPECT_EQ (p.getLabel(), c.label) << c.id;
            EXPECT_EQ (p.getVersionHint(), 0) << c.id;
        }
    }
}
