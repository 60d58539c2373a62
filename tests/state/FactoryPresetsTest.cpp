/*
 * Tests the files compiled into the plugin and how the factory presets among them reach the preset
 * folder on disk. The first group compares the resource tables and contents with fixed names,
 * sizes and the source files. The second creates a processor on a temporary root, which writes the
 * presets and a manifest of shipped paths, then alters that folder and runs the installation or
 * the sync again. The manifest tells a later sync which retired files it may delete. Two atomic
 * flags are shared by the whole process and outlive single tests.
 */
#include "TemporaryPresetRoot.h"

#include "state/FactoryPresets.h"
#include "state/PresetFileIO.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

namespace
{
    // The order is part of the check: the first 19 entries are the presets in the order of
    // getFactoryPresetList, and presetSizes runs parallel to them, so index 5 is Default.ost with
    // 794 bytes. Adding a file shifts the indices, so the arrays and the counts 32 and 19 in the
    // tests have to change together.
    const char* const embeddedFileNames[] = {
        "Bass Classic Compression.ost", "Bass Deep And Coloured.ost", "Bass Smooooth Attack.ost", "Bass Thicker.ost",
        "Bass Vintage Tone.ost", "Default.ost", "Drum Overheads Kiss.ost", "Drum Overheads Vintage.ost",
        "Drum Rooms Huuuuge.ost", "Guitar Juice.ost", "Guitar Pinned.ost", "Kick Saturated.ost", "Kick Snappy.ost",
        "Parallel Goodness.ost", "Snare Over The Top.ost", "Snare Smack.ost", "Vox Perfect Compression.ost",
        "Vox Pop And Smooth.ost", "Vox Rock Drive.ost",
        "JostBlack.ttf", "MontserratBold.ttf", "MontserratLight.ttf", "MontserratMedium.ttf",
        "SMALL_KNOB_BLACK.png", "Torvel_BG.png", "Torvel_BG_VINTAGE.png", "Torvel_KNOB_BLACK.png",
        "Torvel_KNOB_GREEN.png", "Torvel_KNOB_YELLOW.png", "Torvel_SLIDER_BLACK.png", "Torvel_SLIDER_GREEN.png",
        "Torvel_SLIDER_YELLOW.png"
    };

    const int presetSizes[] = { 857, 870, 875, 870, 871, 794, 890, 902, 886, 884, 872, 899, 884, 872, 899, 884, 902, 870, 901 };

    juce::String resourceNameOf (const juce::String& fileName)
    {
        juce::String name;

        for (auto p = fileName.getCharPointer(); ! p.isEmpty();)
        {
            const auto c = p.getAndAdvance();
            // Turns "Guitar Juice.ost" into Guitar_Juice_ost. isLetterOrDigit also accepts letters
            // beyond ASCII, so the 0x80 limit is needed to replace those as well.
            name += juce::CharacterFunctions::isLetterOrDigit (c) && c < 0x80 ? c : (juce::juce_wchar) '_';
        }

        return name;
    }

    juce::MemoryBlock embedded (const juce::String& fileName)
    {
        int size = 0;
        const auto* data = findEmbeddedFile (fileName, size);
        // An unknown name gives an empty block, which the tests recognise by its size of 0.
        return data != nullptr ? juce::MemoryBlock (data, (size_t) size) : juce::MemoryBlock();
    }

    // One path per line in list order, with a newline after the last one too; the sync has to
    // write exactly this text.
    juce::String expectedManifest()
    {
        juce::StringArray lines;
        for (const auto& entry : getFactoryPresetList())
            lines.add (entry.relativePath);
        return lines.joinIntoString ("\n") + "\n";
    }

    //==============================================================================
    TEST (EmbeddedResources, TablesListTheThirtyTwoFilesInOrder)
    {
        ASSERT_EQ (BinaryData::namedResourceListSize, 32);

        for (int i = 0; i < 32; ++i)
        {
            EXPECT_STREQ (BinaryData::originalFilenames[i], embeddedFileNames[i]) << i;
            EXPECT_EQ (juce::String (BinaryData::namedResourceList[i]), resourceNameOf (embeddedFileNames[i])) << i;

            int size = -1;
            EXPECT_NE (BinaryData::getNamedResource (BinaryData::namedResourceList[i], size), nullptr) << i;
            EXPECT_GT (size, 0) << i;
        }
    }

    TEST (EmbeddedResources, LookupIsByResourceNameOnly)
    {
        int size = -1;
        EXPECT_EQ (BinaryData::getNamedResource ("Default_ost", size), BinaryData::Default_ost);
        EXPECT_EQ (size, 794);

        for (const auto* name : { "Default.ost", "", "default_ost" })
        {
            // Reset before each lookup, so 0 afterwards shows that a miss writes the size too
            // instead of leaving it alone.
            size = -1;
            EXPECT_EQ (BinaryData::getNamedResource (name, size), nullptr) << name;
            EXPECT_EQ (size, 0) << name;
        }

        size = -1;
        EXPECT_EQ (BinaryData::getNamedResource (nullptr, size), nullptr);
        EXPECT_EQ (size, 0);
    }

    TEST (EmbeddedResources, FileNamesFallBackToTheOriginalNameIgnoringCase)
    {
        // findEmbeddedFile accepts the original file name in other casing, unlike
        // getNamedResource, which turns down both Default.ost and default_ost.
        EXPECT_EQ (embedded ("default.OST").getSize(), 794u);
        EXPECT_EQ (embedded ("Torvel_BG.png").getSize(), (size_t) BinaryData::Torvel_BG_pngSize);
        EXPECT_EQ (embedded ("Nope.ost").getSize(), 0u);
    }

    TEST (EmbeddedResources, FactoryPresetsAreTheShippedFilesByteForByte)
    {
        const auto folder = juce::File (TORVEL_SOURCE_DIR).getChildFile ("resources/presets");
        const auto entries = getFactoryPresetList();
        ASSERT_EQ (entries.size(), 19);

        for (int i = 0; i < entries.size(); ++i)
        {
            const auto& fileName = entries[i].resourceFileName;
            const auto data = embedded (fileName);

            EXPECT_EQ (fileName, embeddedFileNames[i]);
            EXPECT_EQ (entries[i].relativePath, "Factory/" + fileName);
            EXPECT_EQ ((int) data.getSize(), presetSizes[i]) << fileName;
            EXPECT_TRUE (fileMatchesData (folder.getChildFile (fileName), data.getData(), data.getSize())) << fileName;

            const auto text = data.toString();
            // Removing a CRLF takes out two characters, so 23 of them shorten the text by 46.
            // Default.ost has 23 line ends as well but plain LF, which gives 0. A checkout that
            // converts line ends would change these counts and the sizes.
            const auto crlf = text.length() - text.replace ("\r\n", "").length();
            const auto lineEnds = text.length() - text.removeCharacters ("\n").length();

            EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << fileName;
            EXPECT_EQ (lineEnds, 23) << fileName;
            EXPECT_EQ (crlf, fileName == "Default.ost" ? 0 : 2 * 23) << fileName;
        }
    }

    //==============================================================================
    class FactoryPresetsFixture : public ::testing::Test, public TestSupport::PresetRootFixture
    {
    protected:
        juce::File root() const { return configHome.presetRoot(); }
        // Sits beside the Factory folder, not in it, so it does not add to the 19 files counted
        // there.
        juce::File manifest() const { return root().getChildFile (".Ostrel-shipped-presets-v1.txt"); }

        void expectFactoryFolderMatchesEmbedded()
        {
            for (const auto& entry : getFactoryPresetList())
            {
                const auto data = embedded (entry.resourceFileName);
                EXPECT_TRUE (fileMatchesData (root().getChildFile (entry.relativePath), data.getData(), data.getSize()))
                    << entry.relativePath;
            }
        }
    };

    TEST_F (FactoryPresetsFixture, FreshRootGetsTheFactoryFilesAndAManifest)
    {
        // Set beforehand, so that the last check proves that a successful run resets the flag
        // rather than finding it false already.
        factoryPresetSyncFailed.store (true);
        makeProcessor();

        expectFactoryFolderMatchesEmbedded();
        EXPECT_EQ (root().getChildFile ("Factory").getNumberOfChildFiles (juce::File::findFilesAndDirectories), 19)
            << "no temporary file is left behind";
        EXPECT_EQ (manifest().loadFileAsString(), expectedManifest());
        EXPECT_FALSE (factoryPresetSyncFailed.load());
    }

    TEST_F (FactoryPresetsFixture, EditedFactoryFileIsRestoredAndUnlistedFilesStay)
    {
        makeProcessor();
        const auto edited = root().getChildFile ("Factory/Guitar Juice.ost");
        edited.replaceWithText ("edited");
        const auto own = root().getChildFile ("Factory/My Own.ost");
        own.replaceWithText ("mine");

        // A second processor on the same root runs the sync again. Listed files get their embedded
        // content back, while My Own.ost is in neither the list nor the manifest and is left
        // alone.
        makeProcessor();

        expectFactoryFolderMatchesEmbedded();
        EXPECT_EQ (own.loadFileAsString(), "mine");
    }

    TEST_F (FactoryPresetsFixture, InstallationWritesDefaultOncePerProcessAndKeepsOtherFiles)
    {
        makeProcessor();
        const auto defaultFile = root().getChildFile ("Factory/Default.ost");
        const auto other = root().getChildFile ("Factory/Kick Snappy.ost");

        defaultFile.replaceWithText ("edited default");
        other.replaceWithText ("edited other");
        EXPECT_TRUE (library().installFactoryPresets()) << "later calls only report that the default exists";
        EXPECT_EQ (defaultFile.loadFileAsString(), "edited default");

        // Makes the next call act like the first one in a process: it writes Default.ost and sets
        // the flag again. That is why the last call, after the file is deleted, does not bring it
        // back and returns false.
        factoryPresetsInstalledThisProcess.store (false);
        EXPECT_TRUE (library().installFactoryPresets());
        EXPECT_EQ (defaultFile.getSize(), 794);
        EXPECT_EQ (other.loadFileAsString(), "edited other") << "only the default is written over";

        defaultFile.deleteFile();
        EXPECT_FALSE (library().installFactoryPresets());
    }

    TEST_F (FactoryPresetsFixture, StaleManifestEntriesAreDeletedButNeverUserFiles)
    {
        makeProcessor();

        const auto stale = root().getChildFile ("Factory/Retired.ost");
        const auto staleElsewhere = root().getChildFile ("Extra/Old.ost");
        const juce::File userFiles[] = { root().getChildFile ("User/Keep1.ost"), root().getChildFile ("User/Keep2.ost"),
                                         root().getChildFile ("User/Keep3.ost"), root().getChildFile ("User/Keep4.ost") };

        for (const auto& f : { stale, staleElsewhere })
            ASSERT_TRUE (f.create().wasOk());
        for (const auto& f : userFiles)
            ASSERT_TRUE (f.create().wasOk());

        // Path forms that the sync has to normalise before it decides. The second line, with its
        // spaces, backslashes and doubled separator, comes down to Extra/Old.ost and is deleted;
        // the blank line does no harm. The four User files stay although they are listed: in plain
        // form, in lower case, reached through .. and behind a leading ./ segment.
        manifest().replaceWithText (expectedManifest()
                                    + "Factory/Retired.ost\r\n"
                                    + " \\Extra\\\\Old.ost \n"
                                    + "\n"
                                    + "User/Keep1.ost\n"
                                    + "user/Keep2.ost\n"
                                    + "Factory/../User/Keep3.ost\n"
                                    + "./User/Keep4.ost\n");

        const auto result = syncFactoryPresets (root(), getFactoryPresetList());

        EXPECT_EQ (result.missingResources, 0);
        EXPECT_EQ (result.failures, 0);
        EXPECT_EQ (result.deleteFailures, 0);
        EXPECT_TRUE (result.manifestWritten);
        EXPECT_FALSE (stale.exists());
        EXPECT_FALSE (staleElsewhere.exists());
        for (const auto& f : userFiles)
            EXPECT_TRUE (f.existsAsFile()) << f.getFileName();
        // Rewritten from the current list, so the retired and User lines are gone and a later sync
        // no longer considers them.
        EXPECT_EQ (manifest().loadFileAsString(), expectedManifest());
    }

    TEST_F (FactoryPresetsFixture, MissingResourceKeepsOldFilesAndTheManifest)
    {
        makeProcessor();

        const auto stale = root().getChildFile ("Factory/Retired.ost");
        stale.create();
        const auto oldManifest = expectedManifest() + "Factory/Retired.ost\n";
        // The explicit LF matters: replaceWithText writes CRLF by default, and the untouched file
        // is compared with this string at the end.
        manifest().replaceWithText (oldManifest, false, false, "\n");

        auto entries = getFactoryPresetList();
        // Listed but not embedded. With one resource missing, the sync leaves the retired file and
        // the manifest alone, so Factory/Retired.ost stays listed and a later complete run can
        // still delete it.
        entries.add ({ "Not Embedded.ost", "Factory/Not Embedded.ost" });

        const auto result = syncFactoryPresets (root(), entries);

        EXPECT_EQ (result.missingResources, 1);
        EXPECT_FALSE (result.manifestWritten);
        EXPECT_TRUE (factoryPresetSyncFailed.load());
        EXPECT_TRUE (stale.existsAsFile());
        EXPECT_EQ (manifest().loadFileAsString(), oldManifest);
    }

    TEST_F (FactoryPresetsFixture, EntriesOutsideTheFactoryRulesCountAsFailures)
    {
        makeProcessor();

        juce::Array<FactoryPresetEntry> entries;
        // Default.ost is embedded, so the failures come from the target paths: inside User, in no
        // folder at all, climbing out through .. and starting at ~. Each one counts once, which
        // gives 4.
        entries.add ({ "Default.ost", "User/Default.ost" });
        entries.add ({ "Default.ost", "Default.ost" });
        entries.add ({ "Default.ost", "Factory/../Default.ost" });
        entries.add ({ "Default.ost", "~/Default.ost" });

        const auto result = syncFactoryPresets (root(), entries);

        EXPECT_EQ (result.failures, 4);
        EXPECT_TRUE (factoryPresetSyncFailed.load());
        EXPECT_FALSE (root().getChildFile ("User/Default.ost").exists());
    }

    TEST_F (FactoryPresetsFixture, RootThatCannotBeCreatedSetsTheFailureFlag)
    {
        // A regular file where a folder is needed, so no directory can be created below it. The
        // sync gives up before it reaches the single presets, hence 1 failure rather than 19.
        const auto blocker = configHome.getFolder().getChildFile ("blocker");
        blocker.replaceWithText ("x");

        factoryPresetSyncFailed.store (false);
        const auto result = syncFactoryPresets (blocker.getChildFile ("Presets"), getFactoryPresetList());

        EXPECT_EQ (result.failures, 1);
        EXPECT_FALSE (result.manifestWritten);
        EXPECT_TRUE (factoryPresetSyncFailed.load());
    }

    TEST_F (FactoryPresetsFixture, CleanRunAfterAFailureClearsTheFlag)
    {
        makeProcessor();
        // The folder is already up to date after makeProcessor, so this checks that a run with
        // nothing left to repair clears the flag as well.
        factoryPresetSyncFailed.store (true);

        syncFactoryPresets (root(), getFactoryPresetList());
        EXPECT_FALSE (factoryPresetSyncFailed.load());
    }
}
