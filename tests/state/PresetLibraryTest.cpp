/*
 * Runs the preset library and the processor's preset start-up against a temporary configuration
 * folder. The fixture builds a processor before each test, which installs the factory presets and
 * loads Factory/Default, so parameters start from that preset's values. Tests then put .ost files
 * straight on disk or save them through the library, load them, and read the result from the live
 * parameters. Refused saves and loads are also checked for side effects on old files and the
 * parameter tree. The last tests build processors themselves to control what is on disk first.
 */
#include "TemporaryPresetRoot.h"

#include "state/PresetLibrary.h"

#include <gtest/gtest.h>

#include <ostream>
#include <unistd.h>

namespace
{
    class PresetLibraryFixture : public ::testing::Test, public TestSupport::PresetRootFixture
    {
    protected:
        void SetUp() override { makeProcessor(); }

        juce::File root() const { return configHome.presetRoot(); }
        juce::File user (const juce::String& name) const { return root().getChildFile ("User").getChildFile (name); }

        // Parameters store 0 to 1, so this converts back to real units, such as -10 for threshold.
        // The id must exist, as the pointer is used unchecked.
        float value (const juce::String& id) { return parameters().getParameter (id)->convertFrom0to1 (parameters().getParameter (id)->getValue()); }
        void setValue (const juce::String& id, float v) { auto* p = parameters().getParameter (id); p->setValueNotifyingHost (p->convertTo0to1 (v)); }

        // The body goes in as raw text between the tags, so it may be malformed on purpose. The
        // tag is used for both the start and the end, so a root with attributes cannot be written
        // this way. An existing file is overwritten.
        juce::File writePreset (const juce::String& relativePath, const juce::String& body,
                                const juce::String& rootTag = "PARAMETERS_V2")
        {
            const auto file = root().getChildFile (relativePath);
            file.getParentDirectory().createDirectory();
            file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + rootTag + ">" + body + "</" + rootTag + ">\n");
            return file;
        }

        // copyState first writes pending parameter values into the tree and returns a deep copy,
        // so later loads do not alter a snapshot taken here.
        juce::ValueTree liveState() { return parameters().copyState(); }
    };

    //==============================================================================
    TEST_F (PresetLibraryFixture, FoldersLiveBelowTheConfigurationFolder)
    {
        EXPECT_EQ (library().getRoot(), root());
        EXPECT_TRUE (library().getFactoryDir().isDirectory());
        EXPECT_TRUE (library().getUserDir().isDirectory());
        EXPECT_EQ (library().getUserDir(), root().getChildFile ("User"));
    }

    //==============================================================================
    struct ResolveCase
    {
        const char* reference;
        const char* expected; // relative to the root; nullptr for an empty file
    };

    void PrintTo (const ResolveCase& c, std::ostream* os) { *os << '"' << c.reference << '"'; }

    class ResolvePresetFile : public PresetLibraryFixture, public ::testing::WithParamInterface<ResolveCase> {};

    TEST_P (ResolvePresetFile, FollowsThePathSafetyRules)
    {
        // A bare name resolves only if the preset exists in User, so My Preset needs a file and No
        // Such Preset gives an empty result. References with a folder resolve without one, as
        // Factory/Missing One does.
        user ("My Preset.ost").replaceWithText ("x");

        const auto& c = GetParam();
        const auto resolved = library().resolvePresetFile (juce::String::fromUTF8 (c.reference));

        if (c.expected == nullptr)
            EXPECT_EQ (resolved.getFullPathName(), juce::String()) << c.reference;
        else
            EXPECT_EQ (resolved, root().getChildFile (c.expected)) << c.reference;
    }

    // User\My Preset.OST shows the tidying: the backslash counts as a slash and the extension ends
    // up as .ost whatever its case. Two dots are refused even inside a name, as in
    // User/My..Preset, and so are a colon and a leading tilde. A reference of only .ost has no
    // name left.
    INSTANTIATE_TEST_SUITE_P (Table, ResolvePresetFile, ::testing::Values (
        ResolveCase { "Factory/Default", "Factory/Default.ost" },
        ResolveCase { "Factory/Missing One", "Factory/Missing One.ost" },
        ResolveCase { "User\\My Preset.OST", "User/My Preset.ost" },
        ResolveCase { "  User/My Preset.ost  ", "User/My Preset.ost" },
        ResolveCase { "/User//My Preset", "User/My Preset.ost" },
        ResolveCase { "My Preset", "User/My Preset.ost" },
        ResolveCase { "No Such Preset", nullptr },
        ResolveCase { "", nullptr },
        ResolveCase { "   ", nullptr },
        ResolveCase { ".ost", nullptr },
        ResolveCase { "../Presets/User/My Preset", nullptr },
        ResolveCase { "User/../../outside", nullptr },
        ResolveCase { "User/My..Preset", nullptr },
        ResolveCase { "User/C:evil", nullptr },
        ResolveCase { "~/evil", nullptr },
        ResolveCase { "~", nullptr }));

    TEST_F (PresetLibraryFixture, BareNamesStayInsideTheUserFolder)
    {
        // The framework reads a name starting with "~" as a home folder, or failing that as a path
        // relative to the working folder: a bare name must not reach either.
        const auto previousWorkingFolder = juce::File::getCurrentWorkingDirectory();
        configHome.getFolder().setAsCurrentWorkingDirectory();
        // The stray file makes an escape visible: without it the lookup could come back empty just
        // because nothing was there.
        configHome.getFolder().getChildFile ("~Stray.ost").replaceWithText ("x");

        const auto resolved = library().resolvePresetFile ("~Stray");
        previousWorkingFolder.setAsCurrentWorkingDirectory();

        EXPECT_EQ (resolved.getFullPathName(), juce::String());
    }

    //==============================================================================
    TEST_F (PresetLibraryFixture, ListsFactoryAndFolderPresetsButNotFilesInTheRoot)
    {
        auto refs = library().listPresetRefs();
        ASSERT_EQ (refs.size(), 19);
        EXPECT_EQ (refs[0], "Factory/Bass Classic Compression");
        EXPECT_EQ (refs[18], "Factory/Vox Rock Drive");

        // Three of these five files count, so 19 becomes 22: the extension matches in upper case
        // and hidden presets are listed, while notes.txt has the wrong extension and Loose.ost
        // lies directly in the root.
        user ("Deep/Inner.OST").create();
        user ("Top.ost").create();
        user ("notes.txt").create();
        root().getChildFile ("Loose.ost").create();
        user (".hidden.ost").create();

        refs = library().listPresetRefs();
        EXPECT_TRUE (refs.contains ("User/Deep/Inner"));
        EXPECT_TRUE (refs.contains ("User/Top"));
        EXPECT_TRUE (refs.contains ("User/.hidden"));
        EXPECT_FALSE (refs.contains ("Loose"));
        EXPECT_EQ (refs.size(), 22);
    }

    TEST_F (PresetLibraryFixture, ListingSurvivesSymbolicLinkCycles)
    {
        const auto loop = user ("Loop");
        // User/Loop points back to User, so a walk that follows links blindly would go on through
        // Loop/Loop. The test asks only that the listing returns and still holds A; it does not
        // count refs reached through the link.
        ASSERT_TRUE (root().getChildFile ("User").createSymbolicLink (loop, true));
        user ("A.ost").create();

        const auto refs = library().listPresetRefs();
        EXPECT_TRUE (refs.contains ("User/A"));
    }

    //==============================================================================
    struct NameCase
    {
        const char* typed;
        const char* expected;
    };

    void PrintTo (const NameCase& c, std::ostream* os) { *os << '"' << c.typed << '"'; }

    class SanitisePresetName : public ::testing::TestWithParam<NameCase> {};

    TEST_P (SanitisePresetName, MakesTypedNamesSafeFileNames)
    {
        const auto& c = GetParam();
        EXPECT_EQ (PresetLibrary::sanitisePresetName (juce::String::fromUTF8 (c.typed)), juce::String::fromUTF8 (c.expected));
    }

    // Illegal characters and tabs become spaces, runs of spaces shrink to one, and dots and spaces
    // at the end go, so "trailing. . ." gives "trailing". Reserved Windows device names give an
    // empty result in any case and even with an extension, but COM0 and COM10 are not reserved and
    // stay. a..b is kept here although storeUserPreset refuses it, so a sanitised name can still
    // be turned down when saving.
    INSTANTIATE_TEST_SUITE_P (Table, SanitisePresetName, ::testing::Values (
        NameCase { "  My Preset.ost  ", "My Preset" },
        NameCase { "My Preset.OST", "My Preset" },
        NameCase { "a/b", "a b" },
        NameCase { "a:b", "a b" },
        NameCase { "a\\b*c?d\"e<f>g|h", "a b c d e f g h" },
        NameCase { "tab\there", "tab here" },
        NameCase { "many     spaces", "many spaces" },
        NameCase { "trailing. . .", "trailing" },
        NameCase { "dots...", "dots" },
        NameCase { "...", "" },
        NameCase { "", "" },
        NameCase { " / ", "" },
        NameCase { "con", "" },
        NameCase { "CoN", "" },
        NameCase { "Con.ost", "" },
        NameCase { "con.txt", "" },
        NameCase { "COM1", "" },
        NameCase { "lpt9", "" },
        NameCase { "aux", "" },
        NameCase { "COM0", "COM0" },
        NameCase { "COM10", "COM10" },
        NameCase { "CONSOLE", "CONSOLE" },
        NameCase { "a..b", "a..b" },
        NameCase { "Grün Élan", "Grün Élan" }));

    TEST (SanitisePresetNameLength, KeepsSixtyFourCharactersThenDropsTrailingDots)
    {
        const auto seventy = juce::String::repeatedString ("a", 70);
        EXPECT_EQ (PresetLibrary::sanitisePresetName (seventy), juce::String::repeatedString ("a", 64));

        // The cut at 64 keeps 60 letters and ". . ", so the trailing dots appear only after
        // cutting. Trimming before the cut alone would miss them, because the full name ends in x.
        const auto dotsAtTheCut = juce::String::repeatedString ("b", 60) + ". . . . . x";
        EXPECT_EQ (PresetLibrary::sanitisePresetName (dotsAtTheCut), juce::String::repeatedString ("b", 60));
    }

    //==============================================================================
    TEST_F (PresetLibraryFixture, StoreUserPresetSavesInsideTheUserFolderOnly)
    {
        setValue ("Attack", 12.0f);

        // Across these tests code 0 means saved, 1 a refused target, 2 a parent folder that cannot
        // be made, 3 no write access and 6 a failed final replace.
        const auto stored = library().storeUserPreset ("User/Mine");
        EXPECT_EQ (stored.code, 0);
        EXPECT_EQ (stored.message, juce::String());
        EXPECT_TRUE (user ("Mine.ost").existsAsFile());

        const auto lowerCase = library().storeUserPreset ("user/Lower");
        EXPECT_EQ (lowerCase.code, 0);
        EXPECT_TRUE (user ("Lower.ost").existsAsFile());

        const auto factory = library().storeUserPreset ("Factory/Default");
        EXPECT_EQ (factory.code, 1);
        EXPECT_EQ (factory.message, "Preset target must be inside User/.");

        const auto parentStep = library().storeUserPreset ("User/a..b");
        EXPECT_EQ (parentStep.code, 1);
        EXPECT_EQ (parentStep.message, "Invalid user preset path.");

        // This one starts with User/ and would pass a prefix check alone; the parent step has to
        // be caught too.
        const auto escaping = library().storeUserPreset ("User/../Factory/Default");
        EXPECT_EQ (escaping.code, 1);
    }

    //==============================================================================
    TEST_F (PresetLibraryFixture, SavedPresetHoldsEveryParameterAndNoStateFlag)
    {
        // The flag sits on the live tree; the save has to drop it from its output without removing
        // it here.
        parameters().state.setProperty ("isStateA", true, nullptr);
        setValue ("threshold", -20.0f);

        const auto target = user ("Saved.ost");
        ASSERT_EQ (library().savePreset (target).code, 0);

        const auto text = target.loadFileAsString();
        EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<PARAMETERS_V2>\r\n  <PARAM id="));
        EXPECT_FALSE (text.contains ("isStateA"));
        const auto saved = juce::parseXML (text);
        ASSERT_NE (saved, nullptr);
        EXPECT_NEAR (saved->getChildByAttribute ("id", "threshold")->getDoubleAttribute ("value"), -20.0, 1e-5);
        // Each PARAM is self-closing and so adds one "<", which gives 22 in all; a new parameter
        // changes this count.
        EXPECT_EQ (text.retainCharacters ("<").length(), 1 + 1 + 19 + 1) << "declaration, root, 19 parameters, end tag";
        EXPECT_TRUE (parameters().state.hasProperty ("isStateA")) << "the live tree keeps its flag";
    }

    TEST_F (PresetLibraryFixture, FolderThatCannotBeCreatedGivesCodeTwo)
    {
        const auto blocker = user ("Blocker");
        blocker.replaceWithText ("a file where a folder should be");

        const auto result = library().savePreset (blocker.getChildFile ("Sub/Preset.ost"));
        EXPECT_EQ (result.code, 2);
        EXPECT_EQ (result.message, "Failed to create preset parent directory.");
        EXPECT_EQ (blocker.loadFileAsString(), "a file where a folder should be");
    }

    TEST_F (PresetLibraryFixture, ReadOnlyTargetGivesCodeThreeAndStaysUnchanged)
    {
        if (geteuid() == 0)
            GTEST_SKIP() << "the framework grants the superuser write access to every file";

        const auto target = user ("Locked.ost");
        target.replaceWithText ("old");
        ASSERT_TRUE (target.setReadOnly (true));

        const auto result = library().savePreset (target);
        EXPECT_EQ (result.code, 3);
        EXPECT_EQ (result.message, "Write access denied for preset target.");
        EXPECT_EQ (target.loadFileAsString(), "old");

        const auto lockedFolder = user ("LockedFolder");
        lockedFolder.createDirectory();
        ASSERT_TRUE (lockedFolder.setReadOnly (true));
        // New.ost does not exist yet, so here write access is decided by its folder.
        EXPECT_EQ (library().savePreset (lockedFolder.getChildFile ("New.ost")).code, 3);
        EXPECT_EQ (lockedFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
        lockedFolder.setReadOnly (false);
        target.setReadOnly (false);
    }

    TEST_F (PresetLibraryFixture, FailedCommitLeavesNoTemporaryFileBehind)
    {
        // A non-empty folder under the target's name cannot be replaced by the finished file.
        const auto target = user ("Occupied.ost");
        // create() makes Occupied.ost as the parent folder. The save gets as far as the replace
        // step, so a temporary file exists by then and has to be removed.
        target.getChildFile ("inside").create();

        const auto result = library().savePreset (target);
        EXPECT_EQ (result.code, 6);
        EXPECT_EQ (result.message, "Failed to replace preset target with temporary file.");
        EXPECT_TRUE (target.isDirectory());

        // Occupied.ost is a folder and is not listed, so any file found here is a leftover.
        const auto leftovers = library().getUserDir().findChildFiles (juce::File::findFiles, false, "*");
        EXPECT_EQ (leftovers.size(), 0);
    }

    //==============================================================================
    TEST_F (PresetLibraryFixture, ShippedDefaultAndItsCrLfResaveLoadTheSameValues)
    {
        const auto shipped = library().resolvePresetFile ("Factory/Default");
        ASSERT_TRUE (shipped.loadFileAsString().contains ("\n") && ! shipped.loadFileAsString().contains ("\r"));

        // Factory/Default is already loaded at start, so Attack is moved away from 25 to make the
        // load do something.
        setValue ("Attack", 3.0f);
        ASSERT_TRUE (library().loadPresetFile (shipped));
        const auto fromShipped = liveState();

        const auto resaved = user ("Resaved.ost");
        ASSERT_EQ (library().savePreset (resaved).code, 0);
        ASSERT_TRUE (resaved.loadFileAsString().contains ("\r\n"));

        setValue ("Attack", 3.0f);
        ASSERT_TRUE (library().loadPresetFile (resaved));

        for (auto* p : parameters().processor.getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
            EXPECT_FLOAT_EQ ((float) fromShipped.getChildWithProperty ("id", ranged->paramID)["value"],
                             value (ranged->paramID)) << ranged->paramID;
        }

        // Fixed numbers from the shipped file, because two loads that were wrong in the same way
        // would still agree above.
        EXPECT_FLOAT_EQ (value ("ratio"), 2.0f);
        EXPECT_FLOAT_EQ (value ("Attack"), 25.0f);
    }

    TEST_F (PresetLibraryFixture, LoadFillsMissingParametersAndClampsValues)
    {
        setValue ("threshold", -30.0f);
        setValue ("ratio", 5.0f);

        // Attack 80 is clamped to 50. threshold and ratio are not in the file and go to -10 and 2
        // instead of keeping -30 and 5, so a partial preset does not mix with earlier settings.
        // Bypass is the exception, tested next.
        ASSERT_TRUE (library().loadPresetFile (writePreset ("User/Partial.ost", R"(<PARAM id="Attack" value="80"/>)")));

        EXPECT_FLOAT_EQ (value ("Attack"), 50.0f);
        EXPECT_FLOAT_EQ (value ("threshold"), -10.0f);
        EXPECT_FLOAT_EQ (value ("ratio"), 2.0f);
    }

    TEST_F (PresetLibraryFixture, LoadingNeverFlipsTheBypass)
    {
        // Counts value callbacks, which catches a bypass that flips and flips back during a load;
        // the end value alone would not show that.
        struct ChangeCounter : juce::AudioProcessorParameter::Listener
        {
            void parameterValueChanged (int, float) override { ++changes; }
            void parameterGestureChanged (int, bool) override {}
            int changes = 0;
        } counter;

        auto* bypass = parameters().getParameter ("Bypass");
        bypass->addListener (&counter);

        for (const auto live : { 1.0f, 0.0f })
        {
            setValue ("Bypass", live);
            // setValue has notified the listener itself, so the count starts over before the load.
            counter.changes = 0;
            const auto stored = 1.0f - live;
            ASSERT_TRUE (library().loadPresetFile (writePreset ("User/Bypassed.ost",
                             "<PARAM id=\"Bypass\" value=\"" + juce::String (stored) + "\"/><PARAM id=\"Attack\" value=\"7\"/>")));
            EXPECT_FLOAT_EQ (value ("Bypass"), live);
            EXPECT_FLOAT_EQ (value ("Attack"), 7.0f);
            EXPECT_EQ (counter.changes, 0);
        }

        // The counter is a local and the parameter outlives it, so it must be detached first.
        bypass->removeListener (&counter);
    }

    TEST_F (PresetLibraryFixture, LoadConvertsLegacyIdsAndDropsTheStateFlag)
    {
        const auto file = root().getChildFile ("User/Legacy.ost");
        // Written by hand because writePreset cannot put an attribute on the root. InGain 45 wins
        // over the later inputGain 2 and ends at 30. RatioFloat 3 gives ratio 1, so legacy numbers
        // are converted and not just moved to a new id.
        file.replaceWithText (R"(<PARAMETERS_V2 isStateA="0"><PARAM id="InGain" value="45"/><PARAM id="inputGain" value="2"/>)"
                              R"(<PARAM id="Clipper" value="0.2"/><PARAM id="RatioFloat" value="3"/></PARAMETERS_V2>)");

        ASSERT_TRUE (library().loadPresetFile (file));

        EXPECT_FLOAT_EQ (value ("inputGain"), 30.0f);
        EXPECT_FLOAT_EQ (value ("SafeLimiterMode"), 0.0f);
        EXPECT_FLOAT_EQ (value ("ratio"), 1.0f);

        const auto state = liveState();
        EXPECT_FALSE (state.hasProperty ("isStateA"));
        for (auto* legacy : { "InGain", "Clipper", "RatioFloat" })
            EXPECT_FALSE (state.getChildWithProperty ("id", legacy).isValid()) << legacy;
    }

    struct RejectedCase
    {
        const char* description;
        const char* body;
        const char* rootTag;
    };

    void PrintTo (const RejectedCase& c, std::ostream* os) { *os << c.description; }

    class RejectedPreset : public PresetLibraryFixture, public ::testing::WithParamInterface<RejectedCase> {};

    TEST_P (RejectedPreset, LeavesTheParameterTreeUnchanged)
    {
        // 7 appears in none of the rejected rows, so a value that slipped through would differ
        // from the snapshot.
        setValue ("Attack", 7.0f);
        const auto before = liveState();

        const auto& c = GetParam();
        EXPECT_FALSE (library().loadPresetFile (writePreset ("User/Bad.ost", c.body, c.rootTag))) << c.description;
        EXPECT_TRUE (liveState().isEquivalentTo (before)) << c.description;
    }

    // In the unknown id row Attack is valid and comes first, so the whole file must be checked
    // before anything is applied. Duplicates are refused here because 25 and 26 differ; equal ones
    // load. The root tag is matched with its case, and hexadecimal is not accepted as a number.
    INSTANTIATE_TEST_SUITE_P (Table, RejectedPreset, ::testing::Values (
        RejectedCase { "a lower-case root", R"(<PARAM id="Attack" value="30"/>)", "parameters_v2" },
        RejectedCase { "a foreign root", R"(<PARAM id="Attack" value="30"/>)", "TorvelState" },
        RejectedCase { "a nested element", R"(<PARAM id="Attack" value="30"><X/></PARAM>)", "PARAMETERS_V2" },
        RejectedCase { "a missing value", R"(<PARAM id="Attack"/>)", "PARAMETERS_V2" },
        RejectedCase { "an empty id", R"(<PARAM id="" value="30"/>)", "PARAMETERS_V2" },
        RejectedCase { "an unknown id", R"(<PARAM id="Attack" value="30"/><PARAM id="Foo" value="1"/>)", "PARAMETERS_V2" },
        RejectedCase { "conflicting duplicates", R"(<PARAM id="Attack" value="25"/><PARAM id="Attack" value="26"/>)", "PARAMETERS_V2" },
        RejectedCase { "a hexadecimal value", R"(<PARAM id="Attack" value="0x10"/>)", "PARAMETERS_V2" },
        RejectedCase { "an unterminated element", R"(<PARAM id="Attack" value="30")", "PARAMETERS_V2" }));

    TEST_F (PresetLibraryFixture, MissingFoldersAndEmptyFilesAreNotLoaded)
    {
        const auto before = liveState();
        const auto empty = user ("Empty.ost");
        empty.create();

        EXPECT_FALSE (library().loadPresetFile ({}));
        EXPECT_FALSE (library().loadPresetFile (user ("Missing.ost")));
        EXPECT_FALSE (library().loadPresetFile (library().getUserDir()));
        EXPECT_FALSE (library().loadPresetFile (empty));
        EXPECT_TRUE (liveState().isEquivalentTo (before));
    }

    TEST_F (PresetLibraryFixture, AgreeingDuplicatesLoadWithTheFirstValue)
    {
        // 25 and 25.0 differ as text, so duplicates have to be compared as numbers.
        ASSERT_TRUE (library().loadPresetFile (writePreset ("User/Dup.ost", R"(<PARAM id="Attack" value="25"/><PARAM id="Attack" value="25.0"/>)")));
        EXPECT_FLOAT_EQ (value ("Attack"), 25.0f);
    }

    TEST_F (PresetLibraryFixture, Base64AttributesWithADamagedCountNeitherThrowNorHalfLoad)
    {
        // The framework's own tree reader would size a block from "-1" and throw out of the load.
        for (const auto* attribute : { R"(base64:x="-1.A")", R"(base64:x="2000000000.AAAA")" })
        {
            setValue ("Attack", 3.0f);
            const auto before = liveState();
            const auto file = writePreset ("User/Damaged.ost",
                                           juce::String (R"(<PARAM id="Attack" value="10" )") + attribute + "/>");
            // Either outcome is accepted: the load may ignore the attribute and apply Attack 10,
            // or refuse the file and leave Attack at 3. Starting from false means a load that
            // throws is also held to the unchanged tree.
            bool loaded = false;
            EXPECT_NO_THROW (loaded = library().loadPresetFile (file)) << attribute;

            if (loaded)
                EXPECT_FLOAT_EQ (value ("Attack"), 10.0f) << attribute;
            else
                EXPECT_TRUE (liveState().isEquivalentTo (before)) << attribute;
        }
    }

    //==============================================================================
    TEST (ProcessorPresetStart, LoadsTheDefaultPresetWhenItsFileExists)
    {
        TestSupport::PresetRootFixture fixture;
        auto& processor = fixture.makeProcessor();

        auto* threshold = processor.getParameters().getParameter ("threshold");
        EXPECT_NEAR (threshold->convertFrom0to1 (threshold->getValue()), -10.0f, 1e-5f);
        EXPECT_TRUE (processor.getPresetLibrary()->resolvePresetFile ("Factory/Default").existsAsFile());
    }

    TEST (ProcessorPresetStart, RewritesADeletedDefaultAndLoadsIt)
    {
        TestSupport::PresetRootFixture fixture;
        fixture.makeProcessor();

        const auto defaultFile = fixture.configHome.presetRoot().getChildFile ("Factory/Default.ost");
        ASSERT_TRUE (defaultFile.deleteFile());

        // The folder is already there this time with Default.ost missing, so start-up must look
        // for the file and not just the folder.
        fixture.makeProcessor();
        EXPECT_TRUE (defaultFile.existsAsFile());
        // The exact byte count ties this to the shipped text, so editing that preset means
        // updating the number.
        EXPECT_EQ (defaultFile.getSize(), 794);
    }

    TEST (ProcessorPresetStart, KeepsLayoutDefaultsWhenNoPresetFolderCanBeMade)
    {
        TestSupport::ScopedConfigHome configHome;
        // This flag is shared by the whole process and an earlier test may have set it; it is
        // cleared so that the processor tries the install and meets the blocked folder.
        factoryPresetsInstalledThisProcess.store (false);

        // A file in place of the configuration folder: nothing below it can be created.
        const auto blocked = configHome.getFolder().getChildFile ("blocked");
        blocked.replaceWithText ("x");
        // Has to be set before the processor is built, since its constructor already needs the
        // preset folder.
        setenv ("XDG_CONFIG_HOME", blocked.getFullPathName().toRawUTF8(), 1);

        TorvelAudioProcessor processor;

        auto& tree = processor.getParameters();
        for (auto* p : processor.getParameters().processor.getParameters())
            EXPECT_FLOAT_EQ (p->getValue(), p->getDefaultValue()) << p->getName (64);

        EXPECT_FALSE (processor.getPresetLibrary()->resolvePresetFile ("Factory/Default").existsAsFile());
        EXPECT_TRUE (factoryPresetSyncFailed.load());
        EXPECT_EQ (processor.getStatePresetRef (0), "Factory/Default");
        EXPECT_EQ (processor.getStatePresetRef (1), "Factory/Default");
        // The shipped preset also has ratio 2, so this number alone would not tell a loaded preset
        // from the layout defaults; the loop above does that.
        EXPECT_FLOAT_EQ (tree.getParameter ("ratio")->convertFrom0to1 (tree.getParameter ("ratio")->getValue()), 2.0f);
    }
}
