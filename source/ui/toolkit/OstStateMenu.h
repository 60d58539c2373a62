#pragma once

#include "BarButton.h"

namespace OstDialog
{
/** The A/B state menu: four entries stacked from the top, "copy to the other state" (text given by
    the caller), "Copy state", "Paste state" and "Reset to default". A click runs the entry's action
    and then `onDismiss`. It paints nothing itself; the caller sizes it (160 x 128 gives 32-pixel
    entries). Message thread only.
*/
class OstStateMenu : public juce::Component
{
public:
    /** Empty actions are allowed: the entry then only dismisses. */
    OstStateMenu (const juce::String& copyToOtherText, bool pasteEnabled,
                  std::function<void()> copyToOtherAction, std::function<void()> copyAction,
                  std::function<void()> pasteAction, std::function<void()> resetAction,
                  std::function<void()> dismissCallback);
    ~OstStateMenu() override;

    /** Each entry the full width and up to 32 pixels high, from the top down. */
    void resized() override;

    BarButton copyOtherButton;
    BarButton copyButton;
    BarButton pasteButton;
    BarButton resetButton;
    std::function<void()> onDismiss;

private:
    void addStateMenuButton (BarButton& button, std::function<void()> action,
                             bool roundTopLeft, bool roundTopRight, bool roundBottomLeft, bool roundBottomRight);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OstStateMenu)
};
}
