#include "PresetMenu.h"

#include "EditorTargets.h"

namespace
{
    // Folded: the factory header, the user header, the user presets, a separator, then the actions.
    constexpr int firstUserRow = 2;

    juce::String referenceOf (const juce::File& file)
    {
        return file.getRelativePathFrom (HostedEditor::presetRoot()).upToLastOccurrenceOf (".ost", false, false);
    }

    void sortNaturally (juce::StringArray& texts)
    {
        std::sort (texts.begin(), texts.end(), [] (const juce::String& a, const juce::String& b) { return a.compareNatural (b) < 0; });
    }
}

bool PresetMenu::openFolded()
{
    // A click while a closing dialog still covers the editor (its fade-out ignores input) goes
    // nowhere: the user clicks again.
    bool opened = false;

    for (int attempt = 0; attempt < 2 && ! opened; ++attempt)
        opened = editor.click (EditorTargets::presetDisplay) && HostedEditor::waitUntil ([this] { return isOpen(); });

    if (! opened)
        return false;

    if (! folded)
        folded = editor.click (EditorTargets::presetMenuRow (0));

    return folded;
}

bool PresetMenu::isOpen() const
{
    // Two points of the same light metal, one under the menu's grey panel and one beside it: alike
    // while the menu is closed, whether a dialog or the bypass dim darkens them both or not.
    const juce::Point<int> underTheMenu { EditorLayout::prevPresetX + 6, 80 }, besideTheMenu { 20, 100 };
    const auto beside = editor.brightnessAt (besideTheMenu);
    return beside > 0.01f && std::abs (editor.brightnessAt (underTheMenu) / beside - 1.0f) > 0.3f;
}

bool PresetMenu::chooseUserPreset (const juce::String& name)
{
    const auto index = userPresetNames().indexOf (name);
    return index >= 0 && editor.click (EditorTargets::presetMenuRow (firstUserRow + index));
}

bool PresetMenu::chooseSave()
{
    return editor.click (EditorTargets::presetMenuRow (firstUserRow + userPresetNames().size() + 1));
}

bool PresetMenu::chooseDelete()
{
    return editor.click (EditorTargets::presetMenuRow (firstUserRow + userPresetNames().size() + 2));
}

juce::StringArray PresetMenu::referencesOnDisk()
{
    juce::StringArray references;

    for (const auto& file : HostedEditor::presetRoot().findChildFiles (juce::File::findFiles, true, "*.ost"))
        references.add (referenceOf (file));

    sortNaturally (references);
    return references;
}

juce::StringArray PresetMenu::userPresetNames()
{
    juce::StringArray names;

    for (const auto& file : HostedEditor::presetRoot().getChildFile ("User").findChildFiles (juce::File::findFiles, false, "*.ost"))
        names.add (file.getFileNameWithoutExtension());

    std::sort (names.begin(), names.end(), [] (const juce::String& a, const juce::String& b)
               { return a.toLowerCase().compareNatural (b.toLowerCase()) < 0; });
    return names;
}
