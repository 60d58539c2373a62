#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Ostrel::ui
{
/** A read-only label that word-wraps its text, centred, breaking inside words that do not fit a
    line, and scrolls it vertically when it is taller than the label (wheel or scroll bar; the bar
    shows only then). Changing the text scrolls back to the top. Message thread only.
*/
class ModalMessageLabel : public juce::Label,
                          private juce::ScrollBar::Listener
{
public:
    ModalMessageLabel();
    ~ModalMessageLabel() override;

    /** The height the wrapped text needs at this label width, plus 4. */
    int getTextHeightForWidth (int width) const;

    /** Whether the text is taller than the label, so that it scrolls. */
    bool isScrollable() const noexcept { return scrollBar.isVisible(); }
    /** Top of the visible part of the text, in pixels. */
    double getScrollPosition() const noexcept { return scrollBar.getCurrentRangeStart(); }

    void resized() override;
    void paint (juce::Graphics&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void colourChanged() override;

protected:
    void textWasChanged() override;

private:
    void scrollBarMoved (juce::ScrollBar*, double newRangeStart) override;
    juce::TextLayout layOut (int width) const;

    juce::TextLayout layout;
    juce::ScrollBar scrollBar { true };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModalMessageLabel)
};
}
