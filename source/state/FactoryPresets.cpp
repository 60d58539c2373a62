/*
 * Makes a folder on disk match the presets embedded in the library. syncFactoryPresets drives the
 * work: it reads the old manifest, compares and writes each entry, and only after a pass without
 * failures deletes stale files and rewrites the manifest. The manifest is the memory between runs,
 * because a file can only be deleted here if an earlier manifest listed it. The outcome goes to
 * the caller as counts and to other threads as one atomic flag.
 */
#include "FactoryPresets.h"

#include "PresetFileIO.h"

#include <BinaryData.h>

std::atomic<bool> factoryPresetsInstalledThisProcess { false };
std::atomic<bool> factoryPresetSyncFailed { false };

namespace
{
    // Both the resource name and the path on disk are built from these, so an entry has to match
    // its embedded file's name without ".ost".
    const char* const factoryPresetNames[] = {
        "Bass Classic Compression", "Bass Deep And Coloured", "Bass Smooooth Attack", "Bass Thicker",
        "Bass Vintage Tone", "Default", "Drum Overheads Kiss", "Drum Overheads Vintage", "Drum Rooms Huuuuge",
        "Guitar Juice", "Guitar Pinned", "Kick Saturated", "Kick Snappy", "Parallel Goodness",
        "Snare Over The Top", "Snare Smack", "Vox Perfect Compression", "Vox Pop And Smooth", "Vox Rock Drive"
    };

    // Applied to new entries and to old manifest lines alike. "Factory/Default.ost" passes;
    // "Default.ost" fails for want of a folder, "C:/x" for its colon, and ".." is refused even
    // inside a name.
    bool isShippablePath (const juce::String& path)
    {
        return path.isNotEmpty()
               && path.containsChar ('/')
               && ! path.endsWithChar ('/')
               && ! path.contains ("..")
               && ! path.containsChar (':')
               && ! path.startsWithIgnoreCase (juce::String (userFolderName) + "/");
    }

    /** Files below root that a synchronisation may delete: never anything in the User folder, however
        the manifest line spells its way there. */
    bool mayDelete (const juce::File& root, const juce::File& target)
    {
        return target.isAChildOf (root) && ! target.isAChildOf (root.getChildFile (userFolderName));
    }

    void deleteUnshippedFiles (const juce::File& root, const juce::StringArray& previousManifest,
                               const juce::StringArray& shipped, FactorySyncResult& result)
    {
        for (const auto& line : previousManifest)
        {
            const auto path = normaliseRelativePath (line);

            if (! isShippablePath (path) || shipped.contains (path))
                continue;

            const auto target = root.getChildFile (path);

            // A file that is already gone is no failure. A failed deletion keeps the old manifest,
            // so a later run tries again.
            if (mayDelete (root, target) && target.existsAsFile() && ! target.deleteFile())
                ++result.deleteFailures;
        }
    }

    bool writeManifest (const juce::File& root, juce::StringArray shipped)
    {
        // Sorting works on the by-value copy and makes the text independent of the order of the
        // entries.
        shipped.sortNatural();
        const auto text = shipped.joinIntoString ("\n") + "\n";
        return writeFileAtomically (root.getChildFile (factoryManifestFileName), text.toRawUTF8(), text.getNumBytesAsUTF8());
    }
}

juce::Array<FactoryPresetEntry> getFactoryPresetList()
{
    juce::Array<FactoryPresetEntry> entries;

    for (auto* name : factoryPresetNames)
    {
        const auto fileName = juce::String (name) + ".ost";
        entries.add ({ fileName, juce::String (factoryFolderName) + "/" + fileName });
    }

    return entries;
}

const char* findEmbeddedFile (const juce::String& fileName, int& size)
{
    size = 0;

    if (auto* data = BinaryData::getNamedResource (fileName.toRawUTF8(), size))
        return data;

    // Generated resource names are identifiers such as Default_ost, so a real file name is
    // normally found here. The two arrays run in parallel: index i in one belongs to index i in
    // the other.
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
        if (fileName.equalsIgnoreCase (juce::String::fromUTF8 (BinaryData::originalFilenames[i])))
            return BinaryData::getNamedResource (BinaryData::namedResourceList[i], size);

    return nullptr;
}

FactorySyncResult syncFactoryPresets (const juce::File& root, const juce::Array<FactoryPresetEntry>& entries)
{
    FactorySyncResult result;

    const auto rootReady = (root.isDirectory() || root.createDirectory().wasOk()) && root.hasWriteAccess();

    if (! rootReady)
    {
        result.failures = 1;
    }
    else
    {
        // Without a manifest this stays empty, and nothing is deleted.
        juce::StringArray previousManifest;

        if (const auto manifest = root.getChildFile (factoryManifestFileName); manifest.existsAsFile())
            previousManifest.addLines (manifest.loadFileAsString());

        juce::StringArray shipped;

        for (const auto& entry : entries)
        {
            const auto path = normaliseRelativePath (entry.relativePath);

            if (! isShippablePath (path))
            {
                ++result.failures;
                continue;
            }

            shipped.addIfNotAlreadyThere (path);

            int size = 0;
            const auto* data = findEmbeddedFile (entry.resourceFileName, size);

            if (data == nullptr || size <= 0)
            {
                // The loop carries on so that the other presets still get installed, but the count
                // blocks the clean-up below.
                ++result.missingResources;
                continue;
            }

            const auto target = root.getChildFile (path);

            // getChildFile returns an absolute path as it stands instead of appending it to root,
            // hence this second check before writing.
            if (! target.isAChildOf (root))
            {
                ++result.failures;
                continue;
            }

            if (fileMatchesData (target, data, (size_t) size))
                continue;

            // The file is read back, so a write that reports success but leaves other bytes still
            // counts as a failure.
            if (! writeFileAtomically (target, data, (size_t) size) || ! fileMatchesData (target, data, (size_t) size))
                ++result.failures;
        }

        if (result.missingResources == 0 && result.failures == 0)
        {
            deleteUnshippedFiles (root, previousManifest, shipped, result);

            // A manifest rewritten after a failed deletion would forget the leftover file, and no
            // later run would remove it.
            if (result.deleteFailures == 0)
            {
                result.manifestWritten = writeManifest (root, shipped);

                if (! result.manifestWritten)
                    ++result.failures;
            }
        }
    }

    factoryPresetSyncFailed.store (result.missingResources != 0 || result.failures != 0
                                   || result.deleteFailures != 0 || ! result.manifestWritten);
    return result;
}
