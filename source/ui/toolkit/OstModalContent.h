#pragma once

#include "OstDialogLookAndFeel.h"

namespace OstDialog
{
/** Base of every in-editor dialog content: paints the dialog panel and carries the dialog
    look-and-feel, which the dialog functions install on the content's host (not on the content).
    Message thread only.
*/
class OstModalContent : public juce::Component
{
public:
    OstModalContent();
    ~OstModalContent() override = default;

    /** Whether Return on the host confirms this dialog; Ctrl+Return confirms regardless. */
    virtual bool acceptsReturnKey (const juce::KeyPress&) { return true; }

    /** The look-and-feel that lives and dies with this content. */
    OstDialogLookAndFeel& getDialogLookAndFeel() noexcept { return dialogLookAndFeel; }

    void paint (juce::Graphics&) override;

private:
    OstDialogLookAndFeel dialogLookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OstModalContent)
};
}
