#pragma once

#include "BarButton.h"
#include "ModalMessageLabel.h"

/** The parts every dialog content shares: the header of brand and title, the message label and
    the dialog buttons, with the one rule that lays the header row out. Message thread only.
*/
namespace OstDialog
{
/** Width in whole pixels of the text's glyphs on one line in the font, leading and trailing spaces
    not counted. */
int measureTextWidth (const juce::String& text, const juce::Font& font);

/** The maker's brand shown left of every dialog title. */
inline constexpr const char* brandText = "Ostrel  |";

/** Sets up and adds the brand, title and message labels of a dialog content. */
void addHeaderAndMessage (juce::Component& content, juce::Label& brandLabel, juce::Label& titleLabel,
                          Ostrel::ui::ModalMessageLabel& messageLabel,
                          const juce::String& title, const juce::String& message);

/** Places brand and title side by side in the header row of a dialog content of width w, the
    header being the top `headerHeight` pixels. The brand takes its text width plus 10, at most
    the row. */
void layOutHeaderRow (juce::Label& brandLabel, juce::Label& titleLabel, int width, int headerHeight);

/** Places the 128 x 32 buttons of a dialog content of this size side by side, centred, 54 pixels
    above its bottom; the row centres the first button alone while the second is left out. */
void layOutButtonRow (juce::Component& first, juce::Component& second, int width, int height, bool withSecond);

/** Makes the button a visible dialog button of the content showing the caption. */
void addDialogButton (juce::Component& content, BarButton& button, const juce::String& caption);

/** Font of dialog texts: titles, messages, buttons and fields. */
juce::Font makeDialogFont();
}
