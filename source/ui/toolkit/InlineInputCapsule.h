#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The small floating text field that takes a typed value over a caption label. It fades in over
    50 ms, commits on Return, cancels on Escape, on loss of focus or on a mouse press anywhere outside
    it, then fades out over 50 ms and deletes itself. Only its text field is visible.
    Message thread only.
*/
class InlineInputCapsule : public juce::Component,
                           private juce::Timer
{
public:
    InlineInputCapsule();
    ~InlineInputCapsule() override;

    /** Called once on Return with the field's text, trimmed. */
    std::function<void (const juce::String&)> onCommit;
    /** Called once when the entry is cancelled. */
    std::function<void()> onCancel;
    /** Called right before the capsule deletes itself at the end of its fade-out. */
    std::function<void()> onClosed;

    /** Shows the capsule in the parent, 64 x 32 centred on the caption's area (in the parent's
        coordinates), with an empty field in the colour and font, holding the keyboard focus. From then
        on the capsule deletes itself when it has closed. Without a parent nothing is shown and the
        capsule stays its creator's to delete; false then. */
    bool show (juce::Component* parent, juce::Rectangle<int> captionArea, juce::Colour textColour,
               const juce::Font& font);

    /** Calls onCancel and fades out, unless the capsule is already closing. */
    void cancel();

    /** The text field, for its owner's inspection. */
    juce::TextEditor& getEditor() noexcept { return editor; }

    /** A press outside the capsule anywhere on the desktop cancels it. */
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    enum Phase { fadingIn, shown, closing };

    void timerCallback() override;
    void commit();
    void close();

    juce::TextEditor editor;
    int phase = shown;
    juce::uint32 phaseStartMs = 0;
    int fadeInMs = 50;
    int fadeOutMs = 50;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InlineInputCapsule)
};
