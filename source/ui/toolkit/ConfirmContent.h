#pragma once

#include "BarButton.h"
#include "ModalMessageLabel.h"
#include "OstModalContent.h"

namespace OstDialog
{
/** A dialog with the brand, a title, a scrolling message and one or two buttons. Its height follows
    the message (180 to 360 pixels at width 480); taller messages scroll. The dialog functions wire
    the buttons. Message thread only.
*/
class ConfirmContent : public OstModalContent
{
public:
    /** An empty confirm text shows "OK"; an empty cancel text hides the cancel button. Captions are
        shown in upper case. */
    ConfirmContent (const juce::String& title, const juce::String& message,
                    const juce::String& confirmText, const juce::String& cancelText);

    void resized() override;

    juce::Label brandLabel;
    juce::Label titleLabel;
    Ostrel::ui::ModalMessageLabel messageLabel;
    BarButton confirmButton;
    BarButton cancelButton;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConfirmContent)
};
}
