/*
 * Runs the preset file helpers against real files: a write must replace its target whole or leave
 * the old contents, a compare looks at bytes, and relative paths get tidy separators. The write
 * and compare tests share a temporary folder that does not exist until a test or the writer
 * creates it. Beside the return value, the write tests look at what is left on disk, so a lost old
 * file or a leftover temporary file shows up.
 */
#include "state/PresetFileIO.h"
#include "support/ScopedFileSizeLimit.h"

#include <gtest/gtest.h>

#include <ostream>

namespace
{
    class PresetFileIOFixture : public ::testing::Test
    {
    protected:
        void TearDown() override { folder.deleteRecursively(); }

        // Counts direct children only, hidden ones included, so a temporary file shows up whatever
        // it is called.
        int filesIn (const juce::File& dir) const { return dir.getNumberOfChildFiles (juce::File::findFilesAndDirectories); }

        // createTempFile only picks an unused path; nothing exists there until it is created.
        juce::File folder { juce::File::createTempFile ("TorvelFileIO") };
    };

    TEST_F (PresetFileIOFixture, WriteReplacesTheTargetAndCreatesItsFolder)
    {
        const auto target = folder.getChildFile ("a/b/file.txt");
        const juce::String first ("first"), second ("second, longer");

        ASSERT_TRUE (writeFileAtomically (target, first.toRawUTF8(), first.getNumBytesAsUTF8()));
        EXPECT_EQ (target.loadFileAsString(), first);

        ASSERT_TRUE (writeFileAtomically (target, second.toRawUTF8(), second.getNumBytesAsUTF8()));
        EXPECT_EQ (target.loadFileAsString(), second);
        EXPECT_EQ (filesIn (target.getParentDirectory()), 1) << "no temporary file is left behind";
    }

    TEST_F (PresetFileIOFixture, EmptyOrMissingDataFailsWithoutTouchingTheTarget)
    {
        const auto target = folder.getChildFile ("keep.txt");
        folder.createDirectory();
        target.replaceWithText ("old");

        EXPECT_FALSE (writeFileAtomically (target, "x", 0));
        EXPECT_FALSE (writeFileAtomically (target, nullptr, 5));
        EXPECT_EQ (target.loadFileAsString(), "old");
    }

    TEST_F (PresetFileIOFixture, FailedWriteLeavesNoPartialFile)
    {
        folder.createDirectory();

        // A file in place of the target's folder: the folder cannot be made.
        const auto blocker = folder.getChildFile ("blocker");
        blocker.replaceWithText ("x");
        EXPECT_FALSE (writeFileAtomically (blocker.getChildFile ("t.txt"), "data", 4));

        // A folder under the target's name cannot be replaced by the finished file.
        const auto occupied = folder.getChildFile ("occupied.txt");
        // create() also makes the missing parent, so occupied.txt becomes a folder. The child
        // matters because an empty folder could be deleted like a file.
        occupied.getChildFile ("inside").create();
        EXPECT_FALSE (writeFileAtomically (occupied, "data", 4));
        EXPECT_TRUE (occupied.isDirectory());

        EXPECT_EQ (filesIn (folder), 2) << "only the blocker and the occupied folder";
        EXPECT_EQ (blocker.loadFileAsString(), "x");
    }

    TEST_F (PresetFileIOFixture, WriteCutShortByAFullDiskKeepsTheOldFile)
    {
        const auto target = folder.getChildFile ("full.txt");
        folder.createDirectory();
        target.replaceWithText ("the old contents");
        // 9 bytes times 100 gives 900, far over the 64-byte limit below.
        const auto longer = juce::String::repeatedString ("new data ", 100);

        bool written = true;
        {
            // The limit ends with this block, so the checks below run without it.
            const TestSupport::ScopedFileSizeLimit limit (64);
            written = writeFileAtomically (target, longer.toRawUTF8(), longer.getNumBytesAsUTF8());
        }

        EXPECT_FALSE (written);
        EXPECT_EQ (target.loadFileAsString(), "the old contents");
        EXPECT_EQ (filesIn (folder), 1) << "no temporary file is left behind";
    }

    TEST_F (PresetFileIOFixture, FileMatchesDataOnlyForTheSameBytes)
    {
        folder.createDirectory();
        const auto file = folder.getChildFile ("f.bin");
        file.replaceWithText ("abcd");

        EXPECT_TRUE (fileMatchesData (file, "abcd", 4));
        EXPECT_FALSE (fileMatchesData (file, "abce", 4));
        // A prefix is no match: the sizes must agree as well, in both directions.
        EXPECT_FALSE (fileMatchesData (file, "abc", 3));
        EXPECT_FALSE (fileMatchesData (file, "abcde", 5));
        EXPECT_FALSE (fileMatchesData (file, nullptr, 4));
        EXPECT_FALSE (fileMatchesData (file, "abcd", 0));
        EXPECT_FALSE (fileMatchesData (folder.getChildFile ("missing"), "abcd", 4));
        EXPECT_FALSE (fileMatchesData (folder, "abcd", 4));
        EXPECT_FALSE (fileMatchesData ({}, "abcd", 4));
    }

    //==============================================================================
    struct PathCase
    {
        const char* path;
        const char* expected;
    };

    // GoogleTest finds this by argument-dependent lookup, so it must stay in PathCase's namespace;
    // without it a failure would show the struct's raw bytes.
    void PrintTo (const PathCase& c, std::ostream* os) { *os << '"' << c.path << '"'; }

    class NormaliseRelativePath : public ::testing::TestWithParam<PathCase> {};

    TEST_P (NormaliseRelativePath, UsesSingleForwardSlashesWithoutALeadingOne)
    {
        EXPECT_EQ (normaliseRelativePath (GetParam().path), juce::String (GetParam().expected));
    }

    // The first row loses its outer spaces, its backslashes turn into forward slashes, the double
    // one shrinks to one and the leading one goes. A trailing slash survives, as in a/b/, and so
    // does a '..' step, so a caller that must stay inside a folder has to check for that itself.
    INSTANTIATE_TEST_SUITE_P (Table, NormaliseRelativePath, ::testing::Values (
        PathCase { "  \\Factory\\\\Default.ost  ", "Factory/Default.ost" },
        PathCase { "Factory/Default.ost", "Factory/Default.ost" },
        PathCase { "///a////b//", "a/b/" },
        PathCase { "\\\\", "" },
        PathCase { "   ", "" },
        PathCase { "Factory/../User", "Factory/../User" }));
}
