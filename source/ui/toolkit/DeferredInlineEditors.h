#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace OstUI
{
/** Deletes finished inline-entry labels later, outside their own callbacks (a label cannot be deleted
    from inside its editor-hide callback). Message thread only.
*/
class DeferredInlineEditors : private juce::AsyncUpdater
{
public:
    DeferredInlineEditors() = default;
    /** Deletes whatever is still waiting. */
    ~DeferredInlineEditors() override;

    /** Takes ownership of the label and deletes it on the next asynchronous update, after clearing its
        editor callbacks. */
    void add (std::unique_ptr<juce::Label> label);

private:
    void handleAsyncUpdate() override;
    void flush();

    std::vector<std::unique_ptr<juce::Label>> pending;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeferredInlineEditors)
};
}
