#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** File helpers of the preset code: every write goes through a temporary file next to its target
    and a move, so no reader ever sees a half-written file. Message thread.
*/
namespace PresetFileIO
{
    enum class WriteOutcome
    {
        written,
        cannotOpen,
        cannotWrite,
        cannotReplace
    };

    /** Writes through a temporary file for the target (hidden when asked) and moves it over the target.
        The writer returns false when it could not write everything. The temporary file never outlives
        the call.
    */
    WriteOutcome writeThroughTemporaryFile (const juce::File& target, bool hiddenTemporary, size_t bufferSize,
                                            const std::function<bool (juce::OutputStream&)>& writer);

    /** Reads a whole file of at most maxBytes; false when it cannot be opened, is larger or cannot
        be read completely.
    */
    bool readFileWithLimit (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& contents);
}

/** Replaces the target with the given bytes (never empty), creating its folder when missing. True
    only when the target then holds exactly size bytes; on failure the old target is left in place.
*/
bool writeFileAtomically (const juce::File& target, const void* data, size_t size);

/** True only when the file exists and holds exactly the given bytes (size above 0). */
bool fileMatchesData (const juce::File& file, const void* data, size_t size);

/** Trims, turns backslashes into "/", drops leading "/" and collapses repeated "/". */
juce::String normaliseRelativePath (const juce::String& path);
