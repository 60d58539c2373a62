/*
 * Builds a message dialog whose height is worked out from its wrapped text. The constructor fills
 * the labels and buttons and then sets the size, which makes resized place them.
 */
#include "ConfirmContent.h"

#include "DialogChrome.h"

namespace OstDialog
{
namespace
{
    constexpr int contentWidth = 480;
    // The content width less the 14 pixel margin on each side, so the text is measured at the
    // width it is laid out in.
    constexpr int messageWidth = 452;
    constexpr int chromeHeight = 112;    // header, button row and margins around the message
    constexpr int minHeight = 180;
    constexpr int maxHeight = 360;

    constexpr int headerHeight = 40;
    constexpr int messageX = 14;
    constexpr int messageTopGap = 6;
    constexpr int messageBottomGap = 12;
    constexpr int belowMessage = 100;    // the button row and its margins

    juce::String orDefault (const juce::String& text, const char* fallback)
    {
        return text.isNotEmpty() ? text : juce::String (fallback);
    }
}

ConfirmContent::ConfirmContent (const juce::String& title, const juce::String& message,
                                const juce::String& confirmText, const juce::String& cancelText)
    : confirmButton (orDefault (confirmText, "OK"), makeDialogFont()),
      cancelButton (orDefault (cancelText, "CANCEL"), makeDialogFont())
{
    addHeaderAndMessage (*this, brandLabel, titleLabel, messageLabel, title, message);
    addDialogButton (*this, confirmButton, confirmButton.getName().toUpperCase());
    addDialogButton (*this, cancelButton, cancelButton.getName().toUpperCase());
    cancelButton.setVisible (cancelText.isNotEmpty());

    // Comes last because resized needs the finished labels and the cancel button's visibility. A
    // text 100 pixels high gives 212; one of 40 gives 152, raised to 180; one of 300 gives 412,
    // cut to 360.
    setSize (contentWidth, juce::jlimit (minHeight, maxHeight, messageLabel.getTextHeightForWidth (messageWidth) + chromeHeight));
}

void ConfirmContent::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto header = juce::jmin (headerHeight, h);

    layOutHeaderRow (brandLabel, titleLabel, w, header);

    // At height 212 the label gets 212 - 100 - 12 = 100 pixels, exactly the measured text. The
    // outer limits keep sizes from going negative in a very small window.
    messageLabel.setBounds (messageX, header + messageTopGap, juce::jmax (w - 2 * messageX, 0),
                            juce::jmax (juce::jmin (juce::jmax (h - belowMessage, 0), h - header) - messageBottomGap, 0));

    layOutButtonRow (confirmButton, cancelButton, w, h, cancelButton.isVisible());
}
}
