/*
 * With the callback set, the framework's Return handling is skipped entirely, including its new
 * line or listener notification.
 */
#include "OstDialogTextEditor.h"

namespace OstDialog
{
void OstDialogTextEditor::returnPressed()
{
    if (onReturnPressed)
        onReturnPressed();
    else
        juce::TextEditor::returnPressed();
}
}
