#pragma once

#include "ui/editor/EditorLayout.h"

/** Where the end-to-end tests aim real input at the plug-in's editor, in the editor's own pixels:
    the centres of the areas of its fixed layout, and what the layout leaves to the framework (where a
    call-out box lands, where a fader's cap sits).
*/
namespace EditorTargets
{
    inline juce::Point<int> centreOf (juce::Rectangle<int> area) { return area.getCentre(); }

    /** A control inside a panel, given by its bounds in the panel. */
    inline juce::Point<int> centreIn (juce::Rectangle<int> panel, juce::Rectangle<int> control)
    {
        return centreOf (control + panel.getPosition());
    }

    /** The top bar's buttons, placed from the right as the layout places them. */
    constexpr int bypassX = EditorLayout::width - EditorLayout::bypassFromRight;
    constexpr int panelToggleX = bypassX - EditorLayout::barStep;
    constexpr int stateBX = panelToggleX - EditorLayout::barStep;
    constexpr int stateAX = stateBX - EditorLayout::abStep;
    constexpr int nextPresetX = stateAX - EditorLayout::barStep;

    inline juce::Point<int> barButton (int x, int width = EditorLayout::barButtonSize)
    {
        return { x + width / 2, EditorLayout::barY + EditorLayout::barButtonSize / 2 };
    }

    inline const juce::Point<int> previousPreset = barButton (EditorLayout::prevPresetX);
    inline const juce::Point<int> presetDisplay = barButton (EditorLayout::presetDisplayX, nextPresetX - EditorLayout::presetDisplayX);
    inline const juce::Point<int> nextPreset = barButton (nextPresetX);
    inline const juce::Point<int> stateA = barButton (stateAX);
    inline const juce::Point<int> stateB = barButton (stateBX);
    inline const juce::Point<int> panelToggle = barButton (panelToggleX);
    inline const juce::Point<int> bypass = barButton (bypassX, EditorLayout::bypassWidth);
    inline const juce::Point<int> logo = centreOf (EditorLayout::logoHitArea);

    // The info panel's switches and the help panel's buttons.
    inline const juce::Point<int> modeButton = centreIn (EditorLayout::infoPanel, EditorLayout::modeButton);
    inline const juce::Point<int> limiterButton = centreIn (EditorLayout::infoPanel, EditorLayout::limiterButton);
    inline const juce::Point<int> kneeButton = centreIn (EditorLayout::infoPanel, EditorLayout::kneeButton);
    inline const juce::Point<int> shortcutsButton = centreIn (EditorLayout::helpPanel, EditorLayout::shortcutsButton);

    /** The preset menu hangs under the bar from "<" to ">"; its list starts 4 pixels down and has
        rows of 28. Row 0 is the first row in view. */
    inline juce::Point<int> presetMenuRow (int row)
    {
        constexpr int rowHeight = 28, listTop = 4;
        const auto top = EditorLayout::barY + EditorLayout::barButtonSize + EditorLayout::presetMenuGap + listTop;
        return { (EditorLayout::prevPresetX + nextPresetX + EditorLayout::barButtonSize) / 2, top + rowHeight * row + rowHeight / 2 };
    }

    /** An entry of the state menu that a right click on "A" or "B" opens: the framework's call-out
        box puts the menu's four 32-pixel entries under the button, centred on it. */
    inline juce::Point<int> stateMenuEntry (juce::Point<int> stateButton, int entry)
    {
        constexpr int firstEntryY = 69, entryHeight = 32;
        return { stateButton.x, firstEntryY + entryHeight * entry };
    }

    enum StateMenuEntry { copyToOther, copyState, pasteState, resetState };

    /** Parts that change on their own while audio runs. */
    inline juce::Array<juce::Rectangle<int>> movingAreas() { return { EditorLayout::grMeter, EditorLayout::peakMeter }; }
}
