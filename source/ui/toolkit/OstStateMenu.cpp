/*
 * Stacks four buttons into one menu and routes each click through runThenDismiss. The constructor
 * configures them through addStateMenuButton, whose corner flags round only the outer corners, so
 * that the stack looks like a single rounded block. Clicks refer to onDismiss through a pointer to
 * the member instead of a copy, so a callback assigned later also applies to the existing buttons.
 */
#include "OstStateMenu.h"

#include "Fonts.h"
#include "RunThenDismiss.h"

namespace OstDialog
{
namespace
{
    constexpr float entryFontHeight = 18.0f;
    constexpr int entryHeight = 32;
    constexpr int entryTextInset = 16;
    constexpr float entryCornerRadius = 12.0f;
}

OstStateMenu::OstStateMenu (const juce::String& copyToOtherText, bool pasteEnabled,
                            std::function<void()> copyToOtherAction, std::function<void()> copyAction,
                            std::function<void()> pasteAction, std::function<void()> resetAction,
                            std::function<void()> dismissCallback)
    : copyOtherButton (copyToOtherText, makeMontserratFont (entryFontHeight)),
      copyButton ("Copy state", makeMontserratFont (entryFontHeight)),
      pasteButton ("Paste state", makeMontserratFont (entryFontHeight)),
      resetButton ("Reset to default", makeMontserratFont (entryFontHeight)),
      onDismiss (std::move (dismissCallback))
{
    setOpaque (false);

    // The flags run top left, top right, bottom left, bottom right: the first entry rounds its
    // top, the last its bottom, and the two between stay square.
    addStateMenuButton (copyOtherButton, std::move (copyToOtherAction), true, true, false, false);
    addStateMenuButton (copyButton, std::move (copyAction), false, false, false, false);
    addStateMenuButton (pasteButton, std::move (pasteAction), false, false, false, false);
    addStateMenuButton (resetButton, std::move (resetAction), false, false, true, true);

    pasteButton.setEnabled (pasteEnabled);
}

OstStateMenu::~OstStateMenu()
{
    onDismiss = nullptr;
}

void OstStateMenu::addStateMenuButton (BarButton& button, std::function<void()> action,
                                       bool roundTopLeft, bool roundTopRight, bool roundBottomLeft, bool roundBottomRight)
{
    const auto radius = [] (bool rounded) { return rounded ? entryCornerRadius : 0.0f; };

    addAndMakeVisible (button);
    button.setAlwaysActiveText (true);
    button.setJustification (juce::Justification::centredLeft);
    button.setTextInset (entryTextInset);
    button.setCornerRadii (radius (roundTopLeft), radius (roundTopRight), radius (roundBottomLeft), radius (roundBottomRight));

    // The button's handler owns the action. Capturing `this` is sound because the buttons are
    // members and do not outlive the menu.
    button.onClick = [this, action = std::move (action)] { runThenDismiss (*this, action, &OstStateMenu::onDismiss); };

    button.getProperties().set ("ostStateMenuButton", true);
}

void OstStateMenu::resized()
{
    auto remaining = getHeight();
    auto y = 0;

    for (auto* button : { &copyOtherButton, &copyButton, &pasteButton, &resetButton })
    {
        // Each entry takes up to 32 pixels of what is left, so a menu that is too short squeezes
        // the lower ones: a height of 80 gives 32, 32, 16 and 0.
        const auto h = juce::jmin (remaining, entryHeight);
        button->setBounds (0, y, getWidth(), h);
        y += h;
        remaining -= h;
    }
}
}
