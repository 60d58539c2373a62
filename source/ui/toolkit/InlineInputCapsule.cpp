/*
 * Runs a short-lived text field through fading in, shown and closing. show() attaches it to a
 * parent, starts the fade and connects the field's keys and focus to commit() or cancel(). Both
 * report to the owner and then hand over to close(), whose fade-out ends in the timer callback
 * with the object deleting itself. Since the owner's callbacks may delete the capsule first, a
 * safe pointer is checked after each of them.
 */
#include "InlineInputCapsule.h"

namespace
{
    // The capsule's box and its text field inside it.
    constexpr int capsuleWidth = 64;
    constexpr int capsuleHeight = 32;
    // 8 + 48 + 8 = 64, so the field sits centred in the capsule's width.
    constexpr int fieldX = 8;
    constexpr int fieldWidth = 48;
}

InlineInputCapsule::InlineInputCapsule()
{
    setVisible (false);
    setAlpha (0.0f);
    setOpaque (false);
}

InlineInputCapsule::~InlineInputCapsule()
{
    // The desktop must not keep a pointer to a deleted listener.
    juce::Desktop::getInstance().removeGlobalMouseListener (this);
    stopTimer();

    // The field loses the focus while it is taken down; nothing may answer that any more.
    editor.onReturnKey = nullptr;
    editor.onEscapeKey = nullptr;
    editor.onFocusLost = nullptr;
}

bool InlineInputCapsule::show (juce::Component* parent, juce::Rectangle<int> captionArea, juce::Colour textColour,
                               const juce::Font& font)
{
    // Leaving before anything is registered keeps ownership with the caller.
    if (parent == nullptr)
        return false;

    juce::Desktop::getInstance().addGlobalMouseListener (this);
    parent->addAndMakeVisible (this);
    // For a caption at x 100, 40 wide, the left edge is 100 - 32 + 20 = 88, so both centres lie at
    // 120.
    setBounds (captionArea.getX() - capsuleWidth / 2 + captionArea.getWidth() / 2,
               captionArea.getY() - capsuleHeight / 2 + captionArea.getHeight() / 2,
               capsuleWidth, capsuleHeight);

    const auto fieldHeight = juce::roundToInt (font.getHeight()) + 2;
    addAndMakeVisible (editor);
    // A font 14 high gives a field of 16 at y (32 - 16) / 2 = 8; jmax keeps y from going negative
    // for tall fonts.
    editor.setBounds (fieldX, juce::jmax (0, (capsuleHeight - fieldHeight) / 2), fieldWidth, fieldHeight);
    editor.setOpaque (false);
    editor.setJustification (juce::Justification::centred);
    editor.setMultiLine (false);
    editor.setReturnKeyStartsNewLine (false);
    editor.setScrollbarsShown (false);
    editor.setSelectAllWhenFocused (false);
    editor.setFont (font);

    for (int id : std::initializer_list<int> { juce::TextEditor::backgroundColourId, juce::TextEditor::outlineColourId,
                     juce::TextEditor::highlightColourId, juce::TextEditor::focusedOutlineColourId })
        editor.setColour (id, juce::Colours::transparentBlack);

    for (int id : std::initializer_list<int> { juce::TextEditor::textColourId, juce::CaretComponent::caretColourId,
                     juce::TextEditor::highlightedTextColourId })
        editor.setColour (id, textColour);

    editor.setText ({}, false);
    editor.setCaretPosition (0);
    editor.grabKeyboardFocus();
    editor.setCaretVisible (true);

    // Connected only after the first focus grab, so focus changes during the setup above cannot
    // cancel the entry.
    editor.onReturnKey = [this] { commit(); };
    editor.onEscapeKey = [this] { cancel(); };
    editor.onFocusLost = [this] { cancel(); };

    setVisible (true);
    phase = fadingIn;
    phaseStartMs = juce::Time::getMillisecondCounter();
    startTimer (16);
    toFront (true);
    editor.grabKeyboardFocus();
    return true;
}

void InlineInputCapsule::commit()
{
    // Once closing has begun, a further Return does nothing.
    if (phase == closing)
        return;

    juce::Desktop::getInstance().removeGlobalMouseListener (this);
    const SafePointer<InlineInputCapsule> self (this);

    if (onCommit != nullptr)
        onCommit (editor.getText().trim());

    if (self != nullptr)
        close();
}

void InlineInputCapsule::cancel()
{
    if (phase == closing)
        return;

    juce::Desktop::getInstance().removeGlobalMouseListener (this);
    const SafePointer<InlineInputCapsule> self (this);

    if (onCancel != nullptr)
        onCancel();

    if (self != nullptr)
        close();
}

void InlineInputCapsule::close()
{
    // The closing phase also makes a later loss of focus harmless, as cancel() returns at once.
    phase = closing;
    phaseStartMs = juce::Time::getMillisecondCounter();
    startTimer (16);
}

void InlineInputCapsule::mouseDown (const juce::MouseEvent& e)
{
    // The global listener also reports presses inside the capsule, so the position is tested in
    // screen coordinates.
    if (! getScreenBounds().contains (e.getScreenPosition()))
        cancel();
}

void InlineInputCapsule::paint (juce::Graphics&) {}

void InlineInputCapsule::timerCallback()
{
    const auto progress = [this] (int durationMs)
    {
        // The unsigned difference stays right when the millisecond counter wraps round.
        const auto elapsed = (float) (juce::Time::getMillisecondCounter() - phaseStartMs);
        return juce::jlimit (0.0f, 1.0f, elapsed / (float) juce::jmax (1, durationMs));
    };

    if (phase == fadingIn)
    {
        const auto t = progress (fadeInMs);
        setAlpha (t);

        if (t >= 1.0f)
        {
            phase = shown;
            stopTimer();
        }
    }
    else if (phase == closing)
    {
        const auto t = progress (fadeOutMs);
        setAlpha (1.0f - t);

        if (t >= 1.0f)
        {
            stopTimer();
            const SafePointer<InlineInputCapsule> self (this);

            if (onClosed != nullptr)
                onClosed();

            // Nothing may touch a member after this; the fade was the object's last work.
            if (self != nullptr)
                delete this;
        }
    }
}
