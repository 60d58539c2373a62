// Saving the live state as a user preset and deleting the current user preset, through the editor's
// own dialogs.
#include "TorvelAudioProcessorEditor.h"

#include "ui/toolkit/DialogApi.h"

namespace
{
    const juce::String defaultNewPresetName ("My Preset");
    const juce::String invalidNameTitle ("Invalid Name");
    const juce::String invalidNameMessage ("This preset name can't be used. Please choose another name.");
    const juce::String deleteTitle ("Delete Preset");

    using SafeEditor = juce::Component::SafePointer<TorvelAudioProcessorEditor>;

    /** Title and message of a failed save, by result code. */
    std::pair<juce::String, juce::String> saveFailureTexts (int code)
    {
        // Shared by two of the cases below, which differ only in their titles.
        const juce::String couldNotSave ("We couldn't save your preset. Please try again.");

        if (code == PresetResult::invalidTarget)
            return { invalidNameTitle, invalidNameMessage };

        // Relies on the codes from cannotCreateFolder to cannotCommit being consecutive; a code
        // added between them gets this text too.
        if (code >= PresetResult::cannotCreateFolder && code <= PresetResult::cannotCommit)
            return { "Preset not saved", couldNotSave };

        if (code == PresetResult::cannotSerialise)
            return { "Save Failed", couldNotSave };

        // Any other code gets a title without a message.
        return { "Save Failed", {} };
    }
}

// A single OK button and no callback, so nothing waits for the answer.
void TorvelAudioProcessorEditor::showMessage (const juce::String& title, const juce::String& message)
{
    OstDialog::showConfirm (this, title, message, "OK", {}, {});
}

//==============================================================================
void TorvelAudioProcessorEditor::requestSavePreset()
{
    if (presetMenu != nullptr)
        dismissPresetMenu();

    dismissCallout();

    if (closing)
        return;

    if (! presetEntriesScanned)
        rescanPresets();

    // The dialog opens once the menu click that asked for it has been handled.
    juce::MessageManager::callAsync ([safeThis = SafeEditor (this)]
    {
        if (safeThis != nullptr)
            safeThis->showSavePresetDialog();
    });
}

void TorvelAudioProcessorEditor::showSavePresetDialog()
{
    if (closing)
        return;

    auto defaultName = defaultNewPresetName;
    const auto reference = currentPresetRefTrimmed();

    // The current preset's name is offered so that it can be saved again easily: "User/Kick"
    // suggests "Kick". For the default preset or an empty reference the suggestion is "My Preset".
    if (reference.isNotEmpty() && ! reference.equalsIgnoreCase (PresetLibrary::defaultPresetRef))
    {
        juce::String folder, name;
        defaultName = splitPresetRef (reference, folder, name) ? name : reference;
    }

    OstDialog::showPresetName (this, "Save Preset", "Enter a name for the new preset", defaultName,
                               [safeThis = SafeEditor (this)] (int result, const juce::String& text)
                               {
                                   if (safeThis != nullptr)
                                       safeThis->confirmSavePreset (result, text);
                               });
}

// Only result 1 goes on to save; any other answer just repaints the editor.
void TorvelAudioProcessorEditor::confirmSavePreset (int result, const juce::String& text)
{
    if (result != 1)
    {
        repaint();
        return;
    }

    // The name is sanitised before it is used in a reference, and can end up empty even though
    // something was typed, so the test comes after this step.
    const auto name = PresetLibrary::sanitisePresetName (text);

    if (name.isEmpty())
    {
        showMessage (invalidNameTitle, invalidNameMessage);
        repaint();
        return;
    }

    // The folder is fixed, so a factory preset saved under its own name becomes a separate user
    // preset.
    const auto reference = "User/" + name;

    if (presetLibrary == nullptr)
        return;

    const auto file = presetLibrary->resolvePresetFile (reference);

    // An existing file is overwritten only after a second confirmation. The dialog's callback runs
    // later, so it keeps its own copy of the reference.
    if (file.getFullPathName().isNotEmpty() && file.existsAsFile())
    {
        OstDialog::showConfirm (this, "Overwrite Preset", "\"" + name + "\" already exists. Overwrite it?",
                                "OVERWRITE", "CANCEL",
                                [safeThis = SafeEditor (this), reference] (int answer)
                                {
                                    if (answer == 1 && safeThis != nullptr)
                                        safeThis->saveNamedPreset (reference);
                                });
        return;
    }

    saveNamedPreset (reference);
}

void TorvelAudioProcessorEditor::saveNamedPreset (const juce::String& reference)
{
    saveUserPreset (reference);
    repaint();
}

// Stores the live state, then loads it back as the current preset. The lock is held over both, so
// the state can't be changed in between by other code that takes the same lock.
void TorvelAudioProcessorEditor::saveUserPreset (const juce::String& reference)
{
    const juce::ScopedLock stateLock (processor.getStateLock());

    if (presetLibrary == nullptr)
        return;

    const auto result = presetLibrary->storeUserPreset (reference);

    if (result.wasOk())
    {
        // Rescanning first puts the new preset in the list, so the menu and the step buttons can
        // find it once it is current.
        rescanPresets();
        loadPreset (reference);
        return;
    }

    const auto [title, message] = saveFailureTexts (result.code);
    showMessage (title, message);
}

//==============================================================================
void TorvelAudioProcessorEditor::requestDeletePreset()
{
    dismissCallout();

    if (closing)
        return;

    if (! presetEntriesScanned)
        rescanPresets();

    const auto reference = currentPresetRefTrimmed();
    const SafeEditor safeThis (this);

    // Both parts matter to the order of the tests: an empty reference has no folder, so the
    // factory test would let it through to the deletion question.
    if (reference.isEmpty())
    {
        juce::MessageManager::callAsync ([safeThis]
        {
            if (safeThis != nullptr)
                safeThis->showMessage (deleteTitle, "No preset selected. Select a preset to delete.");
        });
    }
    else if (isFactoryPresetRef (reference))
    {
        juce::MessageManager::callAsync ([safeThis]
        {
            if (safeThis != nullptr)
                safeThis->showMessage (deleteTitle, "Factory presets cannot be deleted.");
        });
    }
    else
    {
        juce::String folder, name;
        const auto shown = splitPresetRef (reference, folder, name) ? name : reference;

        // The reference is copied now, so the preset that was current at the click is the one
        // deleted, even if another is selected before the user answers.
        juce::MessageManager::callAsync ([safeThis, shown, reference]
        {
            if (safeThis != nullptr)
                safeThis->confirmPresetDeletion (shown, reference);
        });
    }
}

void TorvelAudioProcessorEditor::confirmPresetDeletion (const juce::String& name, const juce::String& reference)
{
    const auto message = "Are you sure you want to permanently delete\n\"" + name + "\"?";

    OstDialog::showConfirm (this, deleteTitle, message, "Delete", "Cancel",
                            [safeThis = SafeEditor (this), reference] (int result)
                            {
                                if (safeThis != nullptr)
                                    safeThis->deletePreset (reference, result);
                            });
}

// Deletes the file if the user confirmed with result 1, then moves the current state to the
// default preset.
void TorvelAudioProcessorEditor::deletePreset (const juce::String& reference, int result)
{
    if (result != 1)
    {
        repaint();
        return;
    }

    const auto showFailure = [this] { showMessage (deleteTitle, "We couldn't delete this preset. Please try again."); };

    if (presetLibrary == nullptr)
    {
        showFailure();
        return;
    }

    const auto file = presetLibrary->resolvePresetFile (reference);

    // A file that is already gone isn't a failure: the deletion is skipped and the rescan below
    // removes the preset from the list.
    if (file.getFullPathName().isNotEmpty() && file.existsAsFile())
    {
        // Only files of the user's own folder are ever deleted.
        if (! file.isAChildOf (presetLibrary->getUserDir()) || ! file.deleteFile())
        {
            showFailure();
            return;
        }
    }

    // The rescan comes first, so it also repairs the other state if that one referred to the
    // deleted preset. Loading the default then replaces the settings of the current state.
    rescanPresets();
    loadPreset (PresetLibrary::defaultPresetRef);
    repaint();
}
