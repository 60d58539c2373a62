/*
 * Adapts TextInputContent to naming a preset: the constructor fixes the size, message font and
 * button text, and resized() stacks header, message, field and buttons. Message and field are
 * centred as one block in the space between header and buttons.
 */
#include "PresetNameContent.h"

#include "DialogChrome.h"

namespace OstDialog
{
namespace
{
    constexpr int contentWidth = 640;
    constexpr int contentHeight = 224;

    constexpr int headerHeight = 48;
    constexpr int messageX = 12;
    constexpr int messageTopGap = 6;
    constexpr int messagePadding = 12;
    constexpr int minMessageBand = 36;
    constexpr int maxMessageBand = 48;
    constexpr int fieldX = 24;
    constexpr int fieldTopGap = 8;
    constexpr int fieldHeight = 32;
    constexpr int fieldBand = 40;        // the field and its gap, centred with the message
    constexpr int buttonRowHeight = 54;  // the buttons and their margin at the bottom
}

PresetNameContent::PresetNameContent (const juce::String& title, const juce::String& message, const juce::String& defaultName)
    : TextInputContent (title, message, defaultName)
{
    setSize (contentWidth, contentHeight);

    messageLabel.setFont (makeDialogFont());
    messageLabel.resized();
    messageLabel.repaint();

    primaryButton.setButtonText ("SAVE");
}

void PresetNameContent::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto header = juce::jmin (headerHeight, h);

    layOutHeaderRow (brandLabel, titleLabel, w, header);

    layOutButtonRow (primaryButton, cancelButton, w, h, true);

    // The band is the text height plus padding, held within 36 to 48: a 17 px line gives 29,
    // raised to 36.
    const auto m = juce::jlimit (minMessageBand, maxMessageBand,
                                 messageLabel.getTextHeightForWidth (w - 2 * messageX) + messagePadding);
    const auto freeHeight = (h - buttonRowHeight) - header;
    // At 224 px high, 122 px are free; a 36 px band leaves a gap of (122 - 36 - 40) / 2 = 23,
    // putting the field at 115. Too little room gives 0, not a negative shift.
    const auto gap = juce::jmax ((freeHeight - m - fieldBand) / 2, 0);

    messageLabel.setBounds (messageX, header + messageTopGap + gap, juce::jmax (w - 2 * messageX, 0), juce::jmax (m - messagePadding, 0));
    textEditor.setBounds (fieldX, header + fieldTopGap + gap + m, juce::jmax (w - 2 * fieldX, 0), fieldHeight);
}
}
