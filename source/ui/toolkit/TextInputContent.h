#pragma once

#include "BarButton.h"
#include "ModalMessageLabel.h"
#include "OstDialogTextEditor.h"
#include "OstModalContent.h"

namespace OstDialog
{
/** A dialog asking for one line of text: brand, title, message, a single-line field and a primary
    and a "CANCEL" button. Return inside the field calls `onSubmit`. The derived content chooses the
    primary caption, its size and its layout. Message thread only.
*/
class TextInputContent : public OstModalContent
{
public:
    TextInputContent (const juce::String& title, const juce::String& message, const juce::String& initialText);

    /** Called for Return inside the field; empty until the dialog functions set it. */
    std::function<void()> onSubmit;

    juce::Label brandLabel;
    juce::Label titleLabel;
    Ostrel::ui::ModalMessageLabel messageLabel;
    OstDialogTextEditor textEditor;
    BarButton primaryButton;
    BarButton cancelButton;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextInputContent)
};
}
