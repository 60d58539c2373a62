#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace OstDialog
{
/** The text field of the dialogs: Return calls `onReturnPressed` when it is set, otherwise it does
    what the framework's field does. Message thread only.
*/
class OstDialogTextEditor : public juce::TextEditor
{
public:
    OstDialogTextEditor() = default;

    std::function<void()> onReturnPressed;

    void returnPressed() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OstDialogTextEditor)
};
}
