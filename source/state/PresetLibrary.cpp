/*
 * Maps preset references to files below one root folder and moves the parameter state between
 * those files and the live tree. Construction sets up the folders, then installs and synchronises
 * the factory presets, and resolvePresetFile turns text references into paths for it and for
 * storeUserPreset. Loading checks, converts and normalises a separate tree and swaps it in as the
 * last step, so a bad file changes nothing. Saving takes a copy of the live state and writes it
 * through a temporary file. The folder paths are set once in the constructor, and an empty root
 * makes references resolve to an empty path.
 */
#include "PresetLibrary.h"

#include "FactoryPresets.h"
#include "PlatformFolders.h"
#include "PresetDocument.h"
#include "PresetFileIO.h"
#include "StateTreeHelpers.h"
#include "processor/ParameterIds.h"

#include <BinaryData.h>

namespace
{
    const juce::String presetExtension { ".ost" };
    const juce::String userFolderPrefix = juce::String (userFolderName) + "/";

    constexpr size_t presetWriteBufferSize = 32768;
    constexpr size_t factoryWriteBufferSize = 8192;
    constexpr int maxPresetNameLength = 64;

    // Presets are under a kilobyte; anything this large is not one and is not read into memory.
    constexpr juce::int64 maxPresetFileBytes = 1 << 20;

    // This property is removed from both saved and loaded trees, so a preset file neither records
    // it nor brings it into the live state.
    const juce::Identifier isStateA { StateIds::isStateA };

    // Covers control characters and the characters Windows bars from file names. Both path
    // separators are among them, so a cleaned name cannot add a folder level.
    bool isForbiddenNameCharacter (juce::juce_wchar c) noexcept
    {
        return c < 0x20 || juce::String ("/\\:*?\"<>|").containsChar (c);
    }

    /** Drops trailing dots and spaces; empty when nothing usable remains. */
    juce::String withoutTrailingDotsAndSpaces (const juce::String& name)
    {
        const auto text = name.trimCharactersAtEnd (". ").trim();
        return (text == "." || text == "..") ? juce::String() : text;
    }

    // Windows treats these names as devices whatever extension follows, so only the part before
    // the first dot counts: "con.bass" and "COM1" are reserved, while "COM0" and "COM10" are not.
    bool isReservedDeviceName (const juce::String& name)
    {
        const auto stem = name.toUpperCase().upToFirstOccurrenceOf (".", false, false);

        if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL")
            return true;

        return stem.length() == 4
               && (stem.startsWith ("COM") || stem.startsWith ("LPT"))
               && stem[3] >= '1' && stem[3] <= '9';
    }
}

//==============================================================================
PresetLibrary::PresetLibrary (juce::AudioProcessorValueTreeState& tree, const juce::String& product)
    : parameterTree (&tree), productName (product)
{
    const auto appData = PlatformFolders::getUserApplicationDataFolder();

    // Without an application-data folder the paths stay empty: nothing is created, every save fails
    // and the synchronisation reports its failure, rather than writing below the file-system root.
    if (appData.getFullPathName().isNotEmpty())
    {
        root = appData.getChildFile ("Ostrel").getChildFile (productName).getChildFile ("Presets");
        root.createDirectory();
        factoryDir = root.getChildFile (factoryFolderName);
        userDir = root.getChildFile (userFolderName);
        factoryDir.createDirectory();
        userDir.createDirectory();
    }

    // The order matters: the root must be set, because installing resolves the default reference
    // against it, and the fallback below has to run last so that it writes the live values only
    // when neither step left a default file.
    installFactoryPresets();
    syncFactoryPresets (root, getFactoryPresetList());

    if (const auto defaultFile = resolvePresetFile (defaultPresetRef);
        defaultFile.getFullPathName().isNotEmpty() && ! defaultFile.existsAsFile())
        savePreset (defaultFile);
}

//==============================================================================
juce::File PresetLibrary::resolvePresetFile (const juce::String& reference) const
{
    // With an empty root there is no folder to test a candidate against, so every reference is
    // refused here.
    if (root.getFullPathName().isEmpty())
        return {};

    auto text = reference.trim().replaceCharacter ('\\', '/');

    // The extension is optional in a reference and is added back once below, so "User/Lead" and
    // "User/Lead.ost" name the same file.
    if (text.endsWithIgnoreCase (presetExtension))
        text = text.dropLastCharacters (presetExtension.length()).trim();

    text = normaliseRelativePath (text);

    // Two dots are refused anywhere, even inside a name such as "A..B", which rules out parent
    // steps without splitting the path. A colon is refused because it could introduce a drive
    // letter.
    if (text.isEmpty() || text.contains ("..") || text.containsChar (':'))
        return {};

    // A reference with a folder may name a file that does not exist yet, which saving depends on.
    // The child test runs on the finished path, after the framework has interpreted the text.
    if (text.containsChar ('/'))
    {
        const auto candidate = root.getChildFile (text + presetExtension);
        return candidate.isAChildOf (root) ? candidate : juce::File();
    }

    // A bare name must stay inside the User folder too: the framework reads a leading "~" as a home
    // folder, which would otherwise reach outside it.
    const auto candidate = userDir.getChildFile (text + presetExtension);
    return candidate.isAChildOf (userDir) && candidate.existsAsFile() ? candidate : juce::File();
}

juce::StringArray PresetLibrary::listPresetRefs() const
{
    juce::StringArray refs;

    if (root.getFullPathName().isEmpty())
        return refs;

    // The framework's wildcard match is case-sensitive here, so the extension is checked by hand;
    // symbolic links are followed only where they cannot make the search go round in circles.
    for (const auto& file : root.findChildFiles (juce::File::findFiles, true, "*", juce::File::FollowSymlinks::noCycles))
    {
        if (! file.getFileName().endsWithIgnoreCase (presetExtension))
            continue;

        auto ref = file.getRelativePathFrom (root);
        ref = ref.substring (0, ref.lastIndexOfIgnoreCase (presetExtension)).replaceCharacter ('\\', '/');

        // Files lying directly in the root are left out: their reference would have no "/" and
        // resolvePresetFile would look for it in the User folder instead.
        if (ref.containsChar ('/'))
            refs.add (ref);
    }

    refs.sort (true);
    return refs;
}

// Works in stages, each preparing the next: extension off, forbidden characters to spaces, runs of
// spaces collapsed, ends trimmed, length cut. "Bass/Lead: 1.ost" becomes "Bass Lead  1" and then
// "Bass Lead 1".
juce::String PresetLibrary::sanitisePresetName (const juce::String& name)
{
    auto text = name.trim();

    if (text.endsWithIgnoreCase (presetExtension))
        text = text.dropLastCharacters (presetExtension.length()).trim();

    juce::String replaced;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        replaced += isForbiddenNameCharacter (c) ? (juce::juce_wchar) ' ' : c;
    }

    text = replaced.trim();

    while (text.contains ("  "))
        text = text.replace ("  ", " ");

    text = withoutTrailingDotsAndSpaces (text.trim());

    if (text.isEmpty())
        return {};

    // The cut can leave a dot or space at the new end, which is why the trailing characters are
    // stripped again afterwards and the device-name test waits for the final text.
    if (text.length() > maxPresetNameLength)
        text = text.substring (0, maxPresetNameLength).trim();

    text = withoutTrailingDotsAndSpaces (text);

    if (text.isEmpty() || isReservedDeviceName (text))
        return {};

    return text;
}

PresetResult PresetLibrary::storeUserPreset (const juce::String& reference)
{
    if (! reference.startsWithIgnoreCase (userFolderPrefix))
        return { PresetResult::invalidTarget, "Preset target must be inside User/." };

    // The folder name is matched ignoring case, and file names here are case-sensitive: spell it as
    // the folder on disk so "user/..." lands in the User folder rather than a folder of its own.
    const auto file = resolvePresetFile (userFolderPrefix + reference.substring (userFolderPrefix.length()));

    // The resolver only guarantees a path below the root, so this test narrows it to the User
    // folder and keeps a user save away from the factory presets.
    if (file.getFullPathName().isEmpty() || ! file.isAChildOf (userDir))
        return { PresetResult::invalidTarget, "Invalid user preset path." };

    const auto saved = savePreset (file);

    if (! saved.wasOk())
        return saved;

    if (file.existsAsFile() && file.getSize() >= 1)
        return {};

    return { PresetResult::cannotCommit, "We couldn't save your preset. Please try again." };
}

//==============================================================================
bool PresetLibrary::loadPresetFile (const juce::File& file)
{
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
        return false;

    juce::MemoryBlock contents;

    // The size limit also keeps the later cast of the block size to int within range.
    if (! PresetFileIO::readFileWithLimit (file, maxPresetFileBytes, contents))
        return false;

    const auto document = parseParameterXml (juce::String::createStringFromData (contents.getData(), (int) contents.getSize()));

    // Validation comes before any conversion and is given the legacy ids, since a file from that
    // era would otherwise be refused for naming unknown parameters.
    if (document == nullptr || ! validatePresetXml (*document, *parameterTree, PresetDocument::legacyParamIds()))
        return false;

    auto tree = treeFromXml (*document);

    if (! tree.isValid())
        return false;

    // Legacy values must be converted before normalising, which drops every child whose id is not
    // a current parameter and would discard them.
    convertLegacyParams (tree);
    tree.removeProperty (isStateA, nullptr);

    if (! normaliseStateTree (tree, *parameterTree, {}))
        return false;

    // A preset never switches the plug-in's own bypass: the loaded state carries its live value, so
    // neither the host nor an audio block sees it flip for a moment while a preset loads.
    if (auto* bypass = parameterTree->getParameter (ParamIds::bypass))
        setOrAddParam (tree, ParamIds::bypass, bypass->convertFrom0to1 (bypass->getValue()));

    // This is the first change to the live parameters; every failure above returns before it.
    parameterTree->replaceState (tree);
    return true;
}

// Not a pure query: a missing parent folder is created on the way.
PresetResult PresetLibrary::checkPresetTarget (const juce::File& target) const
{
    const auto folder = target.getParentDirectory();

    if (! folder.isDirectory() && ! folder.createDirectory().wasOk())
        return { PresetResult::cannotCreateFolder, "Failed to create preset parent directory." };

    // An existing file is tested itself, as it may be read-only in a writable folder; for a new
    // file the folder decides.
    if (! (target.existsAsFile() ? target : folder).hasWriteAccess())
        return { PresetResult::writeAccessDenied, "Write access denied for preset target." };

    return {};
}

PresetResult PresetLibrary::savePreset (const juce::File& target)
{
    if (const auto check = checkPresetTarget (target); ! check.wasOk())
        return check;

    // The property is removed from a copy, so saving leaves the live tree as it is.
    auto state = parameterTree->copyState();
    state.removeProperty (isStateA, nullptr);

    const auto xml = state.createXml();

    if (xml == nullptr)
        return { PresetResult::cannotSerialise, "Could not serialise preset state." };

    using PresetFileIO::WriteOutcome;

    switch (PresetFileIO::writeThroughTemporaryFile (target, false, presetWriteBufferSize,
                                                     [&] (juce::OutputStream& out)
                                                     {
                                                         // The return value here carries no information about
                                                         // errors; a failed write shows up in the stream
                                                         // status and the size comparison made by
                                                         // writeThroughTemporaryFile.
                                                         xml->writeTo (out, {});
                                                         return true;
                                                     }))
    {
        case WriteOutcome::cannotOpen:    return { PresetResult::cannotOpenTemporary, "Failed to open temporary preset file." };
        case WriteOutcome::cannotWrite:   return { PresetResult::cannotWriteTemporary, "Failed while writing temporary preset file." };
        case WriteOutcome::cannotReplace: return { PresetResult::cannotCommit, "Failed to replace preset target with temporary file." };
        case WriteOutcome::written:       break;
    }

    if (target.existsAsFile() && target.getSize() > 0)
        return {};

    return { PresetResult::cannotCommit, "Preset file missing after commit." };
}

//==============================================================================
bool PresetLibrary::installFactoryPresets()
{
    const auto defaultFile = resolvePresetFile (defaultPresetRef);

    // The atomic exchange lets exactly one caller in the process go on, even when libraries are
    // created on several threads. Later callers only report whether the default file exists.
    if (auto expected = false; ! factoryPresetsInstalledThisProcess.compare_exchange_strong (expected, true))
        return defaultFile.existsAsFile();

    if (defaultFile.getFullPathName().isEmpty())
        return false;

    const auto folder = defaultFile.getParentDirectory();

    if (! folder.isDirectory() && ! folder.createDirectory().wasOk())
        return false;

    auto defaultWritten = false;

    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        // The two arrays run in parallel: the resource name fetches the data, while the original
        // file name decides what the file on disk is called.
        const auto* resourceName = BinaryData::namedResourceList[i];
        const auto* originalName = BinaryData::originalFilenames[i];

        if (resourceName == nullptr || *resourceName == 0 || originalName == nullptr || *originalName == 0)
            continue;

        // Only the part after the last slash is kept, so "presets/Default.ost" is installed as
        // "Default.ost" directly in the factory folder.
        const auto fileName = juce::String::fromUTF8 (originalName).replaceCharacter ('\\', '/')
                                  .fromLastOccurrenceOf ("/", false, false);

        if (! fileName.endsWithIgnoreCase (presetExtension))
            continue;

        int size = 0;
        const auto* data = BinaryData::getNamedResource (resourceName, size);

        if (data == nullptr || size <= 0)
            continue;

        const auto target = folder.getChildFile (fileName);
        const auto isDefault = fileName.equalsIgnoreCase ("Default.ost");

        // Existing factory files are kept here, but the default preset is written again each time
        // this loop runs. A resource that cannot be written is skipped without stopping the
        // others.
        if (! isDefault && target.existsAsFile())
            continue;

        const auto targetFolder = target.getParentDirectory();

        if (! targetFolder.isDirectory() && ! targetFolder.createDirectory().wasOk())
            continue;

        if (! (target.existsAsFile() ? target : targetFolder).hasWriteAccess())
            continue;

        const auto outcome = PresetFileIO::writeThroughTemporaryFile (target, true, factoryWriteBufferSize,
                                                                      [&] (juce::OutputStream& out) { return out.write (data, (size_t) size); });

        const auto written = outcome == PresetFileIO::WriteOutcome::written
                             && target.existsAsFile() && target.getSize() > 0;

        // Only the default preset decides the result; failures of other presets do not show in it.
        if (isDefault && written)
            defaultWritten = true;
    }

    return defaultWritten;
}
