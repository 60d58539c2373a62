/*
 * Maps key presses to editor commands and runs them on the editor. A press first passes the checks
 * for a living editor, for typing in progress and for the user's shortcut setting; only then is it
 * looked up. A key without a command is returned as unhandled, so others can still use it.
 */
#include "InfoKeyListener.h"

#include "ui/editor/TorvelAudioProcessorEditor.h"

namespace OstDialog
{
InfoKeyListener::InfoKeyListener (TorvelAudioProcessorEditor& e) : editor (&e) {}

int InfoKeyListener::commandForKey (const juce::KeyPress& key)
{
    using Editor = TorvelAudioProcessorEditor;
    static constexpr std::pair<juce::juce_wchar, int> letters[] {
        { 'I', Editor::cmdToggleInfoPanel }, { 'A', Editor::cmdToggleAB }, { 'B', Editor::cmdToggleBypass },
        { 'C', Editor::cmdCopyToOtherState }, { 'P', Editor::cmdOpenPresetMenu }, { 'M', Editor::cmdToggleMode }
    };

    // Upper-casing lets one table entry serve both cases: 'b' and 'B' both find cmdToggleBypass.
    const auto character = juce::CharacterFunctions::toUpperCase (key.getTextCharacter());

    for (const auto& [letter, command] : letters)
        if (character == letter)
            return command;

    if (key.getModifiers().isShiftDown())
    {
        if (key.getKeyCode() == juce::KeyPress::rightKey)
            return Editor::cmdNextPreset;

        if (key.getKeyCode() == juce::KeyPress::leftKey)
            return Editor::cmdPreviousPreset;
    }

    // Zero is reserved for "no command"; keyPressed relies on that to decline the key.
    return 0;
}

bool InfoKeyListener::isTextBeingTyped() const
{
    // The focus may sit on a child inside a text editor, so its parents are checked too.
    for (auto* focused = juce::Component::getCurrentlyFocusedComponent(); focused != nullptr;
         focused = focused->getParentComponent())
        if (dynamic_cast<juce::TextEditor*> (focused) != nullptr)
            return true;

    for (auto* label : editor->getCaptionLabels())
        if (label->isBeingEdited())
            return true;

    return false;
}

bool InfoKeyListener::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // The null check must come first, because both checks after it use the editor.
    if (editor == nullptr || isTextBeingTyped() || ! editor->getTorvelProcessor().areUiShortcutsEnabled())
        return false;

    const auto command = commandForKey (key);

    if (command == 0)
        return false;

    editor->handleCommandMessage (command);
    return true;
}

std::unique_ptr<InfoKeyListener> makeInfoKeyListener (TorvelAudioProcessorEditor& editor)
{
    return std::make_unique<InfoKeyListener> (editor);
}
}
