/*
 * Tests the building blocks that read preset and state documents: strict number parsing, guarded
 * XML parsing, validation, normalisation and the conversion of old parameter ids. A document
 * passes through them in order: parseParameterXml refuses dangerous text, validatePresetXml judges
 * the elements, convertLegacyParams renames old ids, and normaliseStateTree brings the tree to one
 * in-range entry per parameter. The conversion has to come before the normalisation, which drops
 * ids it does not know. ParameterTreeFixture supplies a real processor, so the ranges and defaults
 * expected here are those of its parameters.
 */
#include "state/PresetDocument.h"

#include "processor/TorvelAudioProcessor.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

namespace
{
    //==============================================================================
    struct StrictNumberCase
    {
        const char* text;
        bool accepted;
        // Compared only for accepted texts; the rejected rows put a placeholder here.
        double value;
    };

    class StrictNumber : public ::testing::TestWithParam<StrictNumberCase> {};

    TEST_P (StrictNumber, AcceptsOnlyPlainDecimalNumbers)
    {
        const auto& c = GetParam();
        // No row expects this number, so finding it afterwards shows that a rejected text did not
        // write to the output.
        double value = -12345.0;

        EXPECT_EQ (parseStrictNumber (juce::String::fromUTF8 (c.text), value), c.accepted) << c.text;

        if (c.accepted)
            EXPECT_DOUBLE_EQ (value, c.value) << c.text;
        else
            EXPECT_EQ (value, -12345.0) << "a rejected text must leave the value alone: " << c.text;
    }

    constexpr double unused = 0.0;

    // Blanks are allowed around a number but not inside it, and spellings such as hexadecimal, inf
    // and nan are refused although common library parsers take them. A result too small for a
    // double becomes 0 and is accepted, one too large is rejected. The exponents of twenty nines
    // exceed even a 64-bit integer, so reading them must not wrap round.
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
        // The largest double is about 1.8e308, so 4e308 is too large even though its number of
        // digits would still allow a smaller number to fit.
        EXPECT_FALSE (parseStrictNumber ("4" + juce::String::repeatedString ("0", 308), value));
        EXPECT_TRUE (parseStrictNumber ("1" + juce::String::repeatedString ("0", 300), value));
        EXPECT_DOUBLE_EQ (value, 1e300);
        // The range applies to the final value, not to the digits alone: 1e1500 scaled by e-1400
        // is 1e100.
        EXPECT_TRUE (parseStrictNumber ("1" + juce::String::repeatedString ("0", 1500) + "e-1400", value));
        EXPECT_DOUBLE_EQ (value, 1e100);
    }

    TEST (StrictNumberLimits, ValuesOfAMillionDigitsConvertLikeShortOnes)
    {
        const auto million = juce::String::repeatedString ("0", 1000000);
        double value = 0.0;

        // Digits far beyond the precision of a double must neither overflow a buffer nor disturb
        // the leading ones.
        EXPECT_TRUE (parseStrictNumber ("0." + juce::String::repeatedString ("1", 1000000), value));
        EXPECT_DOUBLE_EQ (value, 0.1111111111111111);

        // A seven-digit exponent that the mantissa's length brings back into range.
        EXPECT_TRUE (parseStrictNumber ("1" + million + "e-1000000", value));
        EXPECT_DOUBLE_EQ (value, 1.0);

        // The exponent is a million zeros followed by 3, so it is still just -3. Its length must
        // not be taken for its size.
        EXPECT_TRUE (parseStrictNumber ("2e-" + million + "3", value));
        EXPECT_DOUBLE_EQ (value, 0.002);
        EXPECT_FALSE (parseStrictNumber ("1" + million, value));
    }

    //==============================================================================
    /** A processor supplies the parameter tree that documents are checked against. */
    class ParameterTreeFixture : public ::testing::Test
    {
    protected:
        juce::AudioProcessorValueTreeState& tree() { return processor.getParameters(); }

        // Joins the two steps a preset goes through. A false result does not tell whether the text
        // failed to parse or the validator refused the elements.
        bool validates (const juce::String& xmlText, const juce::StringArray& legacyIds = PresetDocument::legacyParamIds())
        {
            const auto document = parseParameterXml (xmlText);
            return document != nullptr && validatePresetXml (*document, tree(), legacyIds);
        }

        // Leaves out the validation on purpose of reach: the tests can hand normalisation and
        // conversion trees that the validator would refuse. Text that does not parse gives an
        // invalid tree.
        juce::ValueTree treeFrom (const juce::String& xmlText)
        {
            const auto document = parseParameterXml (xmlText);
            return document != nullptr ? juce::ValueTree::fromXml (*document) : juce::ValueTree();
        }

        float valueOf (const juce::ValueTree& state, const juce::String& id)
        {
            // Returns the first match, so with duplicate ids the later ones are not seen.
            for (const auto& child : state)
                if (child["id"].toString() == id)
                    return (float) child["value"];

            ADD_FAILURE() << "no PARAM " << id;
            // NaN equals nothing, so the caller's own comparison fails too instead of passing by
            // chance.
            return std::numeric_limits<float>::quiet_NaN();
        }

        TorvelAudioProcessor processor;
    };

    struct DocumentCase
    {
        const char* description;
        const char* body;     // the text inside the root element
        bool accepted;
    };

    // GoogleTest finds this function through the type's namespace and prints the description in
    // place of raw bytes.
    void PrintTo (const DocumentCase& c, std::ostream* os) { *os << c.description; }

    // The fixture already derives from testing::Test, so only the parameter interface is added;
    // TestWithParam would bring in a second Test base.
    class PresetValidation : public ParameterTreeFixture,
                             public ::testing::WithParamInterface<DocumentCase> {};

    TEST_P (PresetValidation, AcceptsOnlyWellFormedParameterLists)
    {
        const auto& c = GetParam();
        const auto text = juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PARAMETERS_V2 isStateA=\"1\">")
                          + c.body + "</PARAMETERS_V2>";
        EXPECT_EQ (validates (text), c.accepted) << c.description;
    }

    // Tag names ignore case but ids do not. Duplicates are compared as numbers, so "25" and "25.0"
    // agree while 25 and 26 conflict. A foreign element or stray text refuses the whole document,
    // whereas further attributes, comments and blank text are harmless, and so is an empty list.
    INSTANTIATE_TEST_SUITE_P (Table, PresetValidation, ::testing::Values (
        DocumentCase { "plain parameters", R"(<PARAM id="Attack" value="25.0"/><PARAM id="ratio" value="2"/>)", true },
        DocumentCase { "no parameters at all", "", true },
        DocumentCase { "a lower-case tag", R"(<param id="Attack" value="25"/>)", true },
        DocumentCase { "comments and blank text", "\n  <!-- x -->\n  <PARAM id=\"Attack\" value=\"25\"/>\n", true },
        DocumentCase { "further attributes", R"(<PARAM id="Attack" value="25" extra="x"/>)", true },
        DocumentCase { "a legacy id", R"(<PARAM id="RatioFloat" value="3"/>)", true },
        DocumentCase { "an agreeing duplicate", R"(<PARAM id="Attack" value="25"/><PARAM id="Attack" value="25.0"/>)", true },
        DocumentCase { "a conflicting duplicate", R"(<PARAM id="Attack" value="25"/><PARAM id="Attack" value="26"/>)", false },
        DocumentCase { "a nested element", R"(<PARAM id="Attack" value="25"><PARAM id="Mix" value="1"/></PARAM>)", false },
        DocumentCase { "text inside a PARAM", R"(<PARAM id="Attack" value="25">x</PARAM>)", false },
        DocumentCase { "a missing value", R"(<PARAM id="Attack"/>)", false },
        DocumentCase { "a missing id", R"(<PARAM value="25"/>)", false },
        DocumentCase { "an empty id", R"(<PARAM id="" value="25"/>)", false },
        DocumentCase { "an unknown id", R"(<PARAM id="Foo" value="25"/>)", false },
        DocumentCase { "an id in the wrong case", R"(<PARAM id="attack" value="25"/>)", false },
        DocumentCase { "a value with a unit", R"(<PARAM id="Attack" value="25 ms"/>)", false },
        DocumentCase { "an empty value", R"(<PARAM id="Attack" value=""/>)", false },
        DocumentCase { "another element", R"(<PARAM id="Attack" value="25"/><OTHER/>)", false },
        DocumentCase { "text between elements", R"(<PARAM id="Attack" value="25"/>stray)", false }));

    TEST_F (ParameterTreeFixture, LegacyIdsAreAcceptedOnlyWhenPassedIn)
    {
        const auto text = R"(<PARAMETERS_V2><PARAM id="InGain" value="3"/></PARAMETERS_V2>)";
        EXPECT_TRUE (validates (text));
        // The same document fails with an empty list, so the old ids come from the caller and are
        // not built into the validator.
        EXPECT_FALSE (validates (text, {}));
    }

    TEST_F (ParameterTreeFixture, RootMustNameTheParameterTreeIgnoringCase)
    {
        EXPECT_TRUE (validates (R"(<parameters_v2><PARAM id="Attack" value="25"/></parameters_v2>)"));
        // TorvelState is the root of a full host chunk, which must not pass as a preset even if it
        // holds PARAM elements.
        EXPECT_FALSE (validates (R"(<TorvelState><PARAM id="Attack" value="25"/></TorvelState>)"));
    }

    //==============================================================================
    TEST (ParameterXml, RefusesDocumentTypeDeclarations)
    {
        // A self-referencing entity would recurse without end in the framework's reader, and an
        // external one would read another file.
        EXPECT_EQ (parseParameterXml (R"(<!DOCTYPE a [<!ENTITY e "&e;">]><PARAMETERS_V2 x="&e;"/>)"), nullptr);
        // Nothing in this document refers to an entity, so the declaration alone must be enough
        // for a refusal.
        EXPECT_EQ (parseParameterXml (R"(<!DOCTYPE a SYSTEM "/etc/passwd"><PARAMETERS_V2/>)"), nullptr);
    }

    TEST (ParameterXml, RefusesMalformedUtf8)
    {
        // A lead byte promising more bytes than follow would walk the reader past the end of the text.
        const char broken[] = { '<', 'R', ' ', 'a', '=', '"', '\xf0', '"', '/', '>', '\xf0' };
        // The byte 0xF0 announces a sequence of four bytes, but a quote follows the first one and
        // nothing follows the second. The array has no closing zero, so its length is passed
        // explicitly.
        EXPECT_EQ (parseParameterXml (juce::String::fromUTF8 (broken, (int) sizeof (broken))), nullptr);
        // A complete two-byte sequence must still be accepted, so the check cannot simply refuse
        // everything beyond ASCII.
        EXPECT_NE (parseParameterXml (juce::String::fromUTF8 ("<R a=\"\xc3\xa9\"/>")), nullptr);
    }

    TEST (ParameterXml, RefusesDeepNestingButReadsOrdinaryDocuments)
    {
        // A reader that calls itself for each level would need 100000 nested calls here and could
        // exhaust the stack, so the depth has to be limited before such a reader runs.
        const auto deep = juce::String::repeatedString ("<a>", 100000) + juce::String::repeatedString ("</a>", 100000);
        EXPECT_EQ (parseParameterXml (deep), nullptr);

        // A depth counter that does not skip comments would fall to -1000 on the closing tags and
        // climb back only to 0, never noticing the 1000 levels that follow.
        const auto hiddenInComment = "<!-- " + juce::String::repeatedString ("</a>", 1000) + " -->"
                                     + juce::String::repeatedString ("<a>", 1000);
        EXPECT_EQ (parseParameterXml (hiddenInComment), nullptr);

        const auto ordinary = parseParameterXml ("<?xml version=\"1.0\"?>\r\n<R a=\"&lt;&amp;&#65;&#x42;\"><!-- c --><P x='1'/><Q>t</Q></R>");
        ASSERT_NE (ordinary, nullptr);
        // Named, decimal and hexadecimal character references are all decoded: 65 is A and
        // hexadecimal 42 is B.
        EXPECT_EQ (ordinary->getStringAttribute ("a"), "<&AB");
        // The comment is not counted as a child, which leaves P and Q.
        EXPECT_EQ (ordinary->getNumChildElements(), 2);
    }

    //==============================================================================
    TEST_F (ParameterTreeFixture, NormalisationKeepsFirstKnownIdsClampsSnapsAndFillsDefaults)
    {
        auto state = treeFrom (R"(<PARAMETERS_V2>
            <PARAM id="Attack" value="80"/>
            <PARAM id="InGain" value="3"/>
            <PARAM id="HPF_SC" value="3.4"/>
            <PARAM id="Attack" value="10"/>
            <OTHER keep="1"/>
            <PARAM id="Bypass" value="1"/>
            </PARAMETERS_V2>)");

        // The list names ids to leave out, so Bypass is removed although it is a real parameter.
        // InGain goes as well, because old ids are unknown at this stage.
        ASSERT_TRUE (normaliseStateTree (state, tree(), { "Bypass" }));

        // The first Attack entry is kept and its 80 clamped to 50; the later entry with 10 is
        // dropped. Below, 3.4 snaps to 3, and the last three values are defaults filled in for
        // missing parameters.
        EXPECT_FLOAT_EQ (valueOf (state, "Attack"), 50.0f);
        EXPECT_FLOAT_EQ (valueOf (state, "HPF_SC"), 3.0f);
        EXPECT_FLOAT_EQ (valueOf (state, "threshold"), -10.0f);
        EXPECT_FLOAT_EQ (valueOf (state, "ratio"), 2.0f);
        EXPECT_FLOAT_EQ (valueOf (state, "Release"), 100.0f);

        int params = 0;
        for (const auto& child : state)
        {
            if (child.hasType ("PARAM"))
            {
                ++params;
                EXPECT_NE (child["id"].toString(), "InGain");
                EXPECT_NE (child["id"].toString(), "Bypass");
            }
        }

        EXPECT_EQ (params, 18) << "every parameter but the ignored one, once";
        // Only PARAM children are cleaned up. An element of another type stays, although
        // validatePresetXml would refuse a document containing it.
        EXPECT_TRUE (state.getChildWithName ("OTHER").isValid());
        EXPECT_EQ (state.getChild (0)["id"].toString(), "Attack") << "kept children keep their order";
    }

    TEST_F (ParameterTreeFixture, NormalisationFailureLeavesTheTreeAsItWas)
    {
        // Attack comes before the bad value and would be clamped from 80 to 50. If the function
        // wrote while it was still checking, the comparison below would reveal the half-finished
        // change.
        auto badValue = treeFrom (R"(<PARAMETERS_V2><PARAM id="Attack" value="80"/><PARAM id="Mix" value="x"/></PARAMETERS_V2>)");
        // A ValueTree is a handle to shared data, so a plain assignment would change together with
        // the tree and prove nothing.
        const auto before = badValue.createCopy();
        EXPECT_FALSE (normaliseStateTree (badValue, tree(), {}));
        EXPECT_TRUE (badValue.isEquivalentTo (before));

        // The exact root name is required here, whereas the validator accepts it in any case. A
        // document that passed the validator can therefore still fail at this step.
        auto wrongCase = treeFrom (R"(<parameters_v2><PARAM id="Attack" value="25"/></parameters_v2>)");
        EXPECT_FALSE (normaliseStateTree (wrongCase, tree(), {}));

        juce::ValueTree invalid;
        EXPECT_FALSE (normaliseStateTree (invalid, tree(), {}));
    }

    TEST_F (ParameterTreeFixture, SetOrAddParamUpdatesTheFirstMatchOrAppends)
    {
        auto state = treeFrom (R"(<PARAMETERS_V2><PARAM id="Attack" value="1"/><PARAM id="Attack" value="2"/></PARAMETERS_V2>)");

        setOrAddParam (state, "Attack", 7.5);
        // Ids are compared in exact case, so this finds no match and appends a third child instead
        // of changing Attack.
        setOrAddParam (state, "attack", 3.0);

        ASSERT_EQ (state.getNumChildren(), 3);
        EXPECT_DOUBLE_EQ ((double) state.getChild (0)["value"], 7.5);
        // The second duplicate keeps its text, as only the first match is updated.
        EXPECT_EQ (state.getChild (1)["value"].toString(), "2");
        EXPECT_EQ (state.getChild (2).getType().toString(), "PARAM");
        EXPECT_EQ (state.getChild (2)["id"].toString(), "attack");
    }

    TEST_F (ParameterTreeFixture, SnapToParamRangeClampsInDoublePrecisionThenSnaps)
    {
        const auto& attack = *tree().getParameter ("Attack");
        // 1e300 does not fit into a float, so the value has to be clamped as a double before it is
        // narrowed.
        EXPECT_FLOAT_EQ (snapToParamRange (attack, 1e300), 50.0f);
        EXPECT_FLOAT_EQ (snapToParamRange (attack, -1e300), 0.01f);
        EXPECT_FLOAT_EQ (snapToParamRange (attack, 12.344), 12.34f);

        const auto& ratio = *tree().getParameter ("ratio");
        // The range of ratio has whole steps and ends at 7, so 2.6 goes up to 3 and 99 is held at
        // 7.
        EXPECT_FLOAT_EQ (snapToParamRange (ratio, 2.6), 3.0f);
        EXPECT_FLOAT_EQ (snapToParamRange (ratio, 99.0), 7.0f);
    }

    //==============================================================================
    struct LegacyCase
    {
        const char* legacyId;
        const char* value;
        const char* newId;
        float expected;
    };

    void PrintTo (const LegacyCase& c, std::ostream* os) { *os << c.legacyId << "=" << c.value; }

    class LegacyConversion : public ParameterTreeFixture,
                             public ::testing::WithParamInterface<LegacyCase> {};

    TEST_P (LegacyConversion, MapsOldIdsOntoCurrentParameters)
    {
        const auto& c = GetParam();
        auto state = treeFrom (juce::String ("<PARAMETERS_V2><PARAM id=\"") + c.legacyId + "\" value=\"" + c.value + "\"/></PARAMETERS_V2>");

        // This has to run first: normalisation would remove the old id as unknown and fill in the
        // default, and the stored value would be lost.
        convertLegacyParams (state);
        ASSERT_TRUE (normaliseStateTree (state, tree(), {}));

        EXPECT_FLOAT_EQ (valueOf (state, c.newId), c.expected);
        EXPECT_FALSE (state.getChildWithProperty ("id", c.legacyId).isValid());
    }

    // Gains keep their number and are clamped, so 45 becomes 30, and Clipper turns on from 0.5
    // upwards. RatioFloat becomes a step from 0 to 7: 3 gives 1, 7 gives 3, 49.9 gives 6 and 50
    // gives 7. In the last rows a 32-bit exponent would wrap: -4294967296 would turn into 0,
    // making Clipper 5 and therefore on instead of off.
    INSTANTIATE_TEST_SUITE_P (Table, LegacyConversion, ::testing::Values (
        LegacyCase { "InGain", "45", "inputGain", 30.0f },
        LegacyCase { "InGain", "-4.5", "inputGain", -4.5f },
        LegacyCase { "OutGain", "-31", "outputGain", -30.0f },
        LegacyCase { "Clipper", "0.5", "SafeLimiterMode", 1.0f },
        LegacyCase { "Clipper", "0.49", "SafeLimiterMode", 0.0f },
        LegacyCase { "RatioFloat", "3", "ratio", 1.0f },
        LegacyCase { "RatioFloat", "49.9", "ratio", 6.0f },
        LegacyCase { "RatioFloat", "50", "ratio", 7.0f },
        LegacyCase { "RatioFloat", "100", "ratio", 7.0f },
        LegacyCase { "RatioFloat", "0.5", "ratio", 0.0f },
        LegacyCase { "RatioFloat", "7", "ratio", 3.0f },
        // Exponents too long for the framework's lenient reader, which would wrap them round.
        LegacyCase { "InGain", "1e-3000000000", "inputGain", 0.0f },
        LegacyCase { "Clipper", "5e-4294967296", "SafeLimiterMode", 0.0f },
        LegacyCase { "RatioFloat", "1e-3000000000", "ratio", 0.0f }));

    TEST_F (ParameterTreeFixture, LegacyValueWinsOverTheNewId)
    {
        auto state = treeFrom (R"(<PARAMETERS_V2><PARAM id="inputGain" value="5"/><PARAM id="InGain" value="45"/></PARAMETERS_V2>)");
        // The conversion has to replace the value of the existing entry. If it appended a second
        // inputGain, normalisation would keep the first one and the result would be 5 instead of
        // the clamped 45.
        convertLegacyParams (state);
        ASSERT_TRUE (normaliseStateTree (state, tree(), {}));
        EXPECT_FLOAT_EQ (valueOf (state, "inputGain"), 30.0f);
    }
}
