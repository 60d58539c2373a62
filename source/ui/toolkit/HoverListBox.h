#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace OstDialog
{
/** A list box that knows which row is under the mouse, for hover fills painted by its model, and
    that leaves wheel scrolling over its rows to its viewport alone. Message thread only.
*/
class HoverListBox : public juce::ListBox
{
public:
    HoverListBox (const juce::String& name, juce::ListBoxModel* model);
    ~HoverListBox() override;

    /** Called after the mouse has left the list or one of its rows. */
    std::function<void()> onMouseExit;

    /** The row under the mouse, or -1. */
    int getHoveredRow() const noexcept { return hoveredRow; }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void resized() override;

private:
    void trackHover (const juce::MouseEvent&);
    void setHoveredRow (int row);
    juce::Component* getRowContainer() const;

    bool listeningToContent = false;
    int hoveredRow = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HoverListBox)
};
}
