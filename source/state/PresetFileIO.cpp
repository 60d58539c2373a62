/*
 * Replaces files by filling a temporary file and moving it over the target once its contents are
 * known to be complete, and reads files back under a size limit. writeFileAtomically puts argument
 * and folder checks around writeThroughTemporaryFile and confirms the size afterwards, while
 * fileMatchesData loads a file through readFileWithLimit before comparing bytes. No state is kept
 * between calls.
 */
#include "PresetFileIO.h"

#include <cstring>

namespace
{
    constexpr size_t atomicWriteBufferSize = 32768;
}

PresetFileIO::WriteOutcome PresetFileIO::writeThroughTemporaryFile (const juce::File& target, bool hiddenTemporary,
                                                                    size_t bufferSize,
                                                                    const std::function<bool (juce::OutputStream&)>& writer)
{
    const juce::TemporaryFile temporary (target, hiddenTemporary ? juce::TemporaryFile::useHiddenFile : 0);

    {
        // The inner scope closes the stream before the move, since a platform such as Windows can
        // refuse to rename a file that is still open.
        juce::FileOutputStream stream (temporary.getFile(), bufferSize);

        if (! stream.openedOk())
            return WriteOutcome::cannotOpen;

        const auto wroteAll = writer (stream);
        // Buffered bytes may reach the disk only here, so the status is read after the flush; an
        // earlier check would miss a failure of the last block.
        stream.flush();

        if (! wroteAll || stream.getStatus().failed())
            return WriteOutcome::cannotWrite;

        // A full disk can take part of a write without reporting an error: only a temporary file
        // holding every byte may replace the target.
        if (temporary.getFile().getSize() != stream.getPosition())
            return WriteOutcome::cannotWrite;
    }

    return temporary.overwriteTargetFileWithTemporary() ? WriteOutcome::written : WriteOutcome::cannotReplace;
}

bool PresetFileIO::readFileWithLimit (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& contents)
{
    juce::FileInputStream stream (file);

    if (! stream.openedOk())
        return false;

    const auto length = stream.getTotalLength();

    if (length < 0 || length > maxBytes)
        return false;

    // The block is sized before any data arrives, so after a later false it may hold only part of
    // the file and must not be used.
    contents.setSize ((size_t) length);

    // One read may return fewer bytes than asked: for a 10-byte file, a read of 6 is followed by
    // one asking for 4 at offset 6.
    for (juce::int64 done = 0; done < length;)
    {
        const auto got = stream.read (static_cast<char*> (contents.getData()) + done, (int) (length - done));

        if (got <= 0)
            return false;

        done += got;
    }

    return true;
}

bool writeFileAtomically (const juce::File& target, const void* data, size_t size)
{
    if (data == nullptr || size == 0)
        return false;

    const auto folder = target.getParentDirectory();

    if (! folder.isDirectory() && ! folder.createDirectory().wasOk())
        return false;

    if (! folder.hasWriteAccess())
        return false;

    const auto outcome = PresetFileIO::writeThroughTemporaryFile (target, false, atomicWriteBufferSize,
                                                                  [&] (juce::OutputStream& out) { return out.write (data, size); });

    return outcome == PresetFileIO::WriteOutcome::written
           && target.existsAsFile()
           && target.getSize() == (juce::int64) size;
}

bool fileMatchesData (const juce::File& file, const void* data, size_t size)
{
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile() || data == nullptr || size == 0)
        return false;

    // Sizes are compared first so that a file that cannot match is never loaded.
    if (file.getSize() != (juce::int64) size)
        return false;

    juce::MemoryBlock contents;

    return PresetFileIO::readFileWithLimit (file, (juce::int64) size, contents)
           && contents.getSize() == size
           && std::memcmp (contents.getData(), data, size) == 0;
}

juce::String normaliseRelativePath (const juce::String& path)
{
    auto result = path.trim().replaceCharacter ('\\', '/').trimCharactersAtStart ("/");

    // One pass only halves a run of slashes, "a////b" becoming "a//b", so the replacement repeats
    // until no pair is left.
    while (result.contains ("//"))
        result = result.replace ("//", "/");

    return result;
}
