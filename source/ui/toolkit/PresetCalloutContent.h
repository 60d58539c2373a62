#pragma once

#include "HoverListBox.h"
#include "ModalMessageLabel.h"
#include "PresetRow.h"

#include <map>
#include <vector>

namespace OstDialog
{
/** The content of the preset menu: the rows the editor builds (group headers that fold and unfold
    their presets, presets, a separator, "Save Preset" and "Delete Current Preset") in a hover list on
    a tinted panel, 14 rows at most before it scrolls, with a note on top while the last factory
    synchronisation failed. Inside a call-out box it resizes the box with its rows and, when anchored,
    keeps the box's top-left at the anchor. Message thread only.
*/
class PresetCalloutContent : public juce::Component,
                             public juce::ListBoxModel
{
public:
    using ExpandedGroups = std::map<juce::String, bool>;

    /** `expandedGroups` is the owner's map of open (true) and folded (false) groups, which must
        outlive the content; null keeps the map inside the content. Headers missing from it are
        added as open. `onDismiss` asks the owner to close the menu after a row's action. */
    PresetCalloutContent (std::vector<PresetRow> rows,
                          std::function<void (const juce::String&)> onLoad,
                          std::function<void()> onSave,
                          std::function<void()> onDelete,
                          bool canDelete,
                          ExpandedGroups* expandedGroups,
                          std::function<void()> onDismiss);

    /** Written by the owner right after construction: while anchored the content is `anchorWidth`
        wide and its call-out box stays with its top-left at `anchor`. */
    bool anchored = false;
    int anchorWidth = 398;
    juce::Point<int> anchor;

    const std::vector<PresetRow>& getVisibleRows() const noexcept { return visibleRows; }
    HoverListBox& getList() noexcept { return list; }

    /** Folds an open group or opens a folded one, then scrolls its header to the top. */
    void toggleGroup (const juce::String& key);

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool rowIsSelected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    bool isGroupOpen (const juce::String& key) const;
    void rebuildVisibleRows (const juce::String& anchorKey);
    bool fitToRows();
    int findSelectedPresetRow() const;
    void paintRowBackground (juce::Graphics&, const PresetRow&, int row, int width, int height, bool rowIsSelected) const;
    void paintRowContents (juce::Graphics&, const PresetRow&, int width, int height) const;

    Ostrel::ui::ModalMessageLabel errorNote;
    std::vector<PresetRow> visibleRows;
    std::vector<PresetRow> allRows;
    ExpandedGroups* expandedGroups;
    ExpandedGroups ownExpandedGroups;
    std::function<void()> onDismiss;
    std::function<void (const juce::String&)> onLoad;
    std::function<void()> onSave;
    std::function<void()> onDelete;
    bool canDelete;
    bool scrollToSelectionPending = false;
    HoverListBox list { "PresetList", this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetCalloutContent)
};
}
