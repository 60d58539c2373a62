#pragma once

#include "PresetResult.h"
#include "StateTreeHelpers.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The processor's access to preset files: the preset folders below the per-user application-data
    folder, the factory presets kept in step with the embedded ones, resolving and listing preset
    references, loading and saving. One per processor; message thread, except the constructor, which
    runs on whatever thread creates the processor. Holds no lock of its own.

    A preset reference names a file relative to the preset root without its ".ost" extension, such as
    "Factory/Default" or "User/My Preset"; a reference without "/" is a bare user preset name.
*/
class PresetLibrary
{
public:
    /** Creates the folders, installs or synchronises the factory presets and writes
        "Factory/Default.ost" from the tree's current values when it is missing. Reports nothing. */
    PresetLibrary (juce::AudioProcessorValueTreeState& parameterTree, const juce::String& productName);

    /** The file a reference names, or a file with an empty path when the reference is not acceptable
        (parent steps, colons, a path leaving the preset root, a bare name without an existing file).
        A reference containing "/" resolves whether or not its file exists. */
    juce::File resolvePresetFile (const juce::String& reference) const;

    /** The references of every ".ost" file in the folders below the root, sorted ignoring case. */
    juce::StringArray listPresetRefs() const;

    /** Turns a typed name into a file-name-safe preset name; empty when the name is unusable. */
    static juce::String sanitisePresetName (const juce::String& name);

    /** Saves the live parameter state as the user preset named by "User/<name>". */
    PresetResult storeUserPreset (const juce::String& reference);

    /** Replaces the parameter tree's state with the preset's values (legacy ids converted, missing
        parameters at their defaults). On false the parameter tree is unchanged. */
    bool loadPresetFile (const juce::File& file);

    /** Makes sure the target's folder exists and the target may be written: code 0, 2 or 3. */
    PresetResult checkPresetTarget (const juce::File& target) const;

    /** Writes the live parameter state to the target through a temporary file; on failure the target
        is as it was. */
    PresetResult savePreset (const juce::File& target);

    /** Writes the embedded factory presets into the factory folder, at the first library of the
        process only; true when "Default.ost" was written (or, later, exists). */
    bool installFactoryPresets();

    const juce::File& getRoot() const noexcept { return root; }
    const juce::File& getFactoryDir() const noexcept { return factoryDir; }
    /** The user presets' folder; the editor deletes only files inside it. */
    const juce::File& getUserDir() const noexcept { return userDir; }

    /** Reference of the default preset. */
    static constexpr const char* defaultPresetRef = StateIds::defaultPresetRef;

private:
    juce::AudioProcessorValueTreeState* parameterTree;
    juce::String productName;
    juce::File root, factoryDir, userDir;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetLibrary)
};
