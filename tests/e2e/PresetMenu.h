#pragma once

#include "HostedEditor.h"

/** The editor's preset menu as the tests work it: with the factory group folded, the user presets and
    the two actions sit in the first rows. The group stays folded for the editor's lifetime, so the
    menu remembers whether it folded it already. */
class PresetMenu
{
public:
    explicit PresetMenu (HostedEditor& editorToUse) : editor (editorToUse) {}

    /** Opens the menu and folds the factory group when it is open. */
    bool openFolded();

    /** The menu's grey panel shows under the bar. */
    bool isOpen() const;

    /** Clicks the row of a user preset, or "Save Preset" or "Delete Current Preset", of the open menu. */
    bool chooseUserPreset (const juce::String& name);
    bool chooseSave();
    bool chooseDelete();

    /** Every preset reference on disk, in the editor's list order (natural order of the references). */
    static juce::StringArray referencesOnDisk();

    /** The names of the user presets on disk, in the menu's order. */
    static juce::StringArray userPresetNames();

private:
    HostedEditor& editor;
    bool folded = false;
};
