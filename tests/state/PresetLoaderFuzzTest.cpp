/*
 * Feeds damaged and random text to preset loading in two loops: one goes through a file and the
 * processor's live parameters, the other calls the parser, validator and converters directly. A
 * seeded mutator edits documents read from the library plus one handwritten legacy document. In
 * the file loop, state carries over from one iteration to the next, so a rejected load is compared
 * with a copy taken just before it.
 */
#include "TemporaryPresetRoot.h"

#include "state/PresetDocument.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace
{
    /** Seeded mutations of real preset documents: the same run every time, so a failure reproduces. */
    class PresetMutator
    {
    public:
        explicit PresetMutator (std::uint32_t seed) : random (seed) {}

        std::string mutate (const std::string& original)
        {
            auto text = original;
            // Mostly single edits, which often still load; now and then a pile of them.
            const auto steps = pick (4) == 0 ? 2 + pick (6) : 1;

            // A quarter of the calls on average make 2 to 7 edits, as pick (6) gives 0 to 5; the
            // rest make one. Each edit works on the previous result, so a later step can split or
            // duplicate an earlier token.
            for (int i = 0; i < steps; ++i)
                mutateOnce (text);

            return text;
        }

        std::string randomBytes()
        {
            // The length is 0 to 399, so empty documents occur too, and null bytes can appear
            // anywhere in the text.
            std::string text ((size_t) pick (400), '\0');
            for (auto& c : text)
                c = (char) pick (256);
            return text;
        }

        // Gives 0 to n - 1. The clamp keeps the upper bound from falling below zero, so pick (0)
        // returns 0; code that indexes with the result must rule out an empty container itself.
        // The standard fixes the engine's sequence but not the distribution's, so another standard
        // library may produce a different run from the same seed.
        int pick (int n) { return std::uniform_int_distribution<int> (0, juce::jmax (0, n - 1)) (random); }

    private:
        void mutateOnce (std::string& text)
        {
            // The fragments aim at different stages: delimiters and entities, one of them
            // referring to itself, at the parser; PARAM elements and names in differing case at
            // the validator; forms such as 1e308, nan and 1,5 at number conversion.
            static const char* const tokens[] = {
                "<", ">", "/>", "</", "\"", "'", "=", "&", "&amp;", "&#0;", "&#x110000;", "&lt;", "&unknown;",
                "<!--", "-->", "<![CDATA[", "]]>", "<?", "?>", "<!DOCTYPE x [<!ENTITY e \"&e;\">]>", "&e;",
                "<PARAM id=\"Attack\" value=\"1\"/>", "<PARAM id=\"InGain\" value=\"99\"/>",
                "<PARAM id=\"RatioFloat\" value=\"1e308\"/>", "<PARAM id=\"Clipper\" value=\"-0\"/>",
                "<PARAM id=\"ratio\" value=\"7.4999\"/>", "<param id=\"Mix\" value=\"2\"/>", "<PARAM/>",
                "PARAM", "PARAMETERS_V2", "parameters_v2", "id", "value", "isStateA=\"1\"", "Bypass", "Foo",
                "e999", "e-999", "1e99999999999", "-", "+", ".", "..", "0x1F", "inf", "nan", "1,5",
                "\xc3\xa9", "\xff\xfe", "\xef\xbb\xbf", "\xf0\x9f\x8e\x9b", "\r\n", "\n", "\t", " "
            };

            // The + 1 allows the position just past the last character, which insert, erase and
            // substr all accept.
            const auto position = (size_t) pick ((int) text.size() + 1);

            switch (pick (7))
            {
                case 0: if (! text.empty()) text[(size_t) pick ((int) text.size())] = (char) pick (256); break;
                case 1: text.insert (position, tokens[pick ((int) std::size (tokens))]); break;
                case 2: text.erase (position, (size_t) pick (40)); break;
                case 3: text.resize (position); break;
                case 4:
                {
                    const auto length = (size_t) pick (120);
                    // substr clips at the end and returns a separate string, so inserting it into
                    // its own source is fine.
                    text.insert (position, text.substr ((size_t) pick ((int) text.size() + 1), length));
                    break;
                }
                case 5:
                {
                    // Swap a value text for another number form.
                    const auto at = text.find ("value=\"", position);
                    // 7 is the length of the search text, so the token lands before the old
                    // number: "45" with "-" becomes "-45". With no match after position, the text
                    // stays as it is.
                    if (at != std::string::npos)
                        text.insert (at + 7, tokens[pick ((int) std::size (tokens))]);
                    break;
                }
                // Flipping one bit always changes the byte, whereas case 0 may draw the value
                // already there.
                default: if (! text.empty()) text[(size_t) pick ((int) text.size())] ^= (char) (1 << pick (8)); break;
            }
        }

        std::mt19937 random;
    };

    std::vector<std::string> seedDocuments (PresetLibrary& library)
    {
        std::vector<std::string> seeds;

        for (const auto& ref : library.listPresetRefs())
            seeds.push_back (library.resolvePresetFile (ref).loadFileAsString().toStdString());

        // This entry also keeps the list from being empty, which indexing by pick relies on.
        seeds.push_back (R"(<PARAMETERS_V2 isStateA="1"><PARAM id="InGain" value="45"/><PARAM id="OutGain" value="-3"/>)"
                         R"(<PARAM id="Clipper" value="0.5"/><PARAM id="RatioFloat" value="3"/><!-- legacy --></PARAMETERS_V2>)");
        return seeds;
    }

    bool parametersAreLegal (juce::AudioProcessorValueTreeState& tree)
    {
        for (auto* p : tree.processor.getParameters())
        {
            const auto v = p->getValue();
            // Written as a negated range test so that NaN, for which both comparisons are false,
            // counts as illegal.
            if (! (v >= 0.0f && v <= 1.0f))
                return false;
        }

        return true;
    }

    class PresetLoaderFuzz : public ::testing::Test, public TestSupport::PresetRootFixture
    {
    protected:
        void SetUp() override { makeProcessor(); }
    };

    TEST_F (PresetLoaderFuzz, MutatedDocumentsNeverCrashAndRejectionsChangeNothing)
    {
        PresetMutator mutator (0x7012e1u);
        // Read before the target is first written, so no mutated document becomes a seed.
        const auto seeds = seedDocuments (library());
        const auto target = library().getUserDir().getChildFile ("Fuzz.ost");

        int loaded = 0, rejected = 0;

        for (int i = 0; i < 6000; ++i)
        {
            // Iterations 9, 19, 29 and so on use random bytes: 600 of the 6000.
            const auto document = i % 10 == 9 ? mutator.randomBytes()
                                               : mutator.mutate (seeds[(size_t) mutator.pick ((int) seeds.size())]);
            ASSERT_TRUE (target.replaceWithData (document.data(), document.size()));

            const auto before = parameters().copyState();

            if (library().loadPresetFile (target))
            {
                ++loaded;
                ASSERT_TRUE (parametersAreLegal (parameters())) << "iteration " << i;
                // The handwritten seed and one of the tokens carry this attribute, so a successful
                // load has to keep it out of the live tree.
                ASSERT_FALSE (parameters().state.hasProperty ("isStateA")) << "iteration " << i;
            }
            else
            {
                ++rejected;
                ASSERT_TRUE (parameters().copyState().isEquivalentTo (before)) << "iteration " << i << ":\n" << document;
            }
        }

        // Both outcomes must actually be exercised for the run to mean anything.
        EXPECT_GT (loaded, 300);
        EXPECT_GT (rejected, 300);
    }

    TEST_F (PresetLoaderFuzz, ParserAndValidatorSurviveArbitraryText)
    {
        PresetMutator mutator (0xbadc0deu);
        const auto seeds = seedDocuments (library());

        for (int i = 0; i < 20000; ++i)
        {
            const auto text = i % 5 == 4 ? mutator.randomBytes()
                                         : mutator.mutate (seeds[(size_t) mutator.pick ((int) seeds.size())]);

            if (const auto document = parseParameterXml (juce::String::fromUTF8 (text.data(), (int) text.size())))
            {
                // Conversion and normalising run only on documents the validator has accepted.
                if (validatePresetXml (*document, parameters(), PresetDocument::legacyParamIds()))
                {
                    auto tree = juce::ValueTree::fromXml (*document);
                    convertLegacyParams (tree);
                    normaliseStateTree (tree, parameters(), { "Bypass" });
                }
            }
        }

        // No result is checked above; the test passes by getting here.
        SUCCEED();
    }
}
