#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

/** One factory preset carried inside the library. */
struct FactoryPresetEntry
{
    juce::String resourceFileName; // the embedded file's name, e.g. "Default.ost"
    juce::String relativePath;     // where it lives below the preset root, e.g. "Factory/Default.ost"
};

/** What a synchronisation of the factory folder found. */
struct FactorySyncResult
{
    int missingResources = 0;
    int failures = 0;
    int deleteFailures = 0;
    bool manifestWritten = false;
};

/** Set by the first factory installation in this process; later libraries only check the files. */
extern std::atomic<bool> factoryPresetsInstalledThisProcess;

/** Whether the last synchronisation in this process failed in any way; the preset call-out shows a
    note while it is set. Any thread.
*/
extern std::atomic<bool> factoryPresetSyncFailed;

/** The name of the manifest of shipped factory files in the preset root. */
inline constexpr const char* factoryManifestFileName = ".Ostrel-shipped-presets-v1.txt";

/** The preset root's folders of factory and user presets. */
inline constexpr const char* factoryFolderName = "Factory";
inline constexpr const char* userFolderName = "User";

/** The 19 factory presets in menu order. */
juce::Array<FactoryPresetEntry> getFactoryPresetList();

/** The embedded bytes of the file with the given name: looked up by resource name first, then by
    original file name ignoring case. Null with size 0 when nothing matches.
*/
const char* findEmbeddedFile (const juce::String& fileName, int& size);

/** Makes the factory files under root equal to the embedded ones, deletes files that an earlier
    manifest listed and that are no longer shipped, and rewrites the manifest after a clean run.
    Sets factoryPresetSyncFailed from the outcome.
*/
FactorySyncResult syncFactoryPresets (const juce::File& root, const juce::Array<FactoryPresetEntry>& entries);
