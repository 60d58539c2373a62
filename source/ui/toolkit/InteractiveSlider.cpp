/*
 * A slider that shows its value while it is used and takes typed values on a double-click. With a
 * linked caption label, a press starts a timed sequence that swaps the caption for the value and
 * back, and typing happens in a floating capsule. Without one, the slider paints the value itself,
 * holds it after release and fades it out, and typing happens in a label inside it. One timer
 * drives whichever display is in use, and valueAlpha is shared by painting and both sequences.
 * Both entry paths end in getValueFromText() and commitValue().
 */
#include "InteractiveSlider.h"

#include "Fonts.h"
#include "InlineEditLabel.h"
#include "PlainNumber.h"

#include <cmath>

namespace
{
    constexpr int peekTickMs = 16;
    constexpr int ownHoldMs = 2500;
    constexpr int ownFadeTickMs = 33;
    constexpr float ownFadeMs = 500.0f;
    constexpr int fastFadeMs = 50;
    constexpr int inlineEntryTimeoutMs = 15000;

    constexpr float minDragSensitivity = 0.1f;
    constexpr float maxDragSensitivity = 5.0f;

    // Heights of the value text's box and of the in-place field, beyond the font height.
    constexpr float valueTextPadding = 6.0f;
    constexpr float inlineLabelPadding = 2.0f;

    juce::String withoutNegativeZero (juce::String text)
    {
        // A small negative value such as -0.001 prints as "-0.00" at two decimals. Only that exact
        // text is replaced, so a text with a unit passes unchanged.
        return text == "-0.00" ? juce::String ("0.00") : text;
    }
}

InteractiveSlider::InteractiveSlider()
{
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
}

InteractiveSlider::~InteractiveSlider()
{
    // An open capsule is a child of the label's parent, not of this slider, so it has to be taken
    // down explicitly.
    dismissInlineEditors();
    stopTimer();
}

//==============================================================================
void InteractiveSlider::setValueFontHeight (float height) { valueFontHeight = height; }
void InteractiveSlider::setBoldValueFont (bool shouldBeBold) { boldValueFont = shouldBeBold; }
void InteractiveSlider::useJostValueFont() { jostValueFont = true; }
void InteractiveSlider::hideValueText() { showValueText = false; }

void InteractiveSlider::setDragSensitivity (float sensitivity)
{
    dragSensitivity = juce::jlimit (minDragSensitivity, maxDragSensitivity, sensitivity);
}

void InteractiveSlider::useFastLabelFades()
{
    captionOutMs = valueInMs = valueOutMs = captionInMs = fastFadeMs;
}

void InteractiveSlider::setLinkedLabel (juce::Label* label)
{
    linkedLabel = label;

    // The label's text is overwritten by values later, so the caption is remembered here. One
    // already held is kept when another label is linked.
    if (label != nullptr && caption.isEmpty())
        caption = label->getText();
}

void InteractiveSlider::showValueOnPress() {}

juce::Font InteractiveSlider::makeValueFont (float height, bool bold, bool jost)
{
    if (jost)
        return makeJostFont (height);

    return bold ? makeMontserratBoldFont (height) : makeMontserratFont (height);
}

juce::Font InteractiveSlider::getValueFont() const
{
    return makeValueFont (valueFontHeight, boldValueFont, jostValueFont);
}

juce::uint32 InteractiveSlider::millisecondCounter() const { return juce::Time::getMillisecondCounter(); }
juce::int64 InteractiveSlider::wallClockMillis() const { return juce::Time::currentTimeMillis(); }

//==============================================================================
void InteractiveSlider::applyDragDistance (const juce::ModifierKeys& mods)
{
    const auto pixels = mods.isShiftDown() ? fineDragPixels : dragPixels;
    // The framework takes the pixels needed to cross the whole range, so a larger factor makes
    // dragging slower: 250 pixels with a factor of 2 become 500.
    setMouseDragSensitivity ((int) std::roundf ((float) pixels * dragSensitivity));
}

void InteractiveSlider::mouseDown (const juce::MouseEvent& e)
{
    applyDragDistance (e.mods);
    juce::Slider::mouseDown (e);

    if (linkedLabel != nullptr)
        startValuePeek();
    else
        showValueNow();
}

void InteractiveSlider::mouseDrag (const juce::MouseEvent& e)
{
    // Applied again on each drag event, so Shift can be pressed or let go in the middle of a drag.
    applyDragDistance (e.mods);
    juce::Slider::mouseDrag (e);
}

void InteractiveSlider::mouseUp (const juce::MouseEvent& e)
{
    juce::Slider::mouseUp (e);

    if (linkedLabel != nullptr)
    {
        // The peek's timer is already running; recording the release is what lets its hold phase
        // end.
        releaseMs = millisecondCounter();
    }
    else
    {
        showValueNow();
        // The first tick comes after the whole hold time and starts the fade.
        startTimer (ownHoldMs);
    }
}

void InteractiveSlider::mouseDoubleClick (const juce::MouseEvent&)
{
    // The base class is not called, so a double-click does not reset the slider to its default
    // value.
    if (editing)
        return;

    if (linkedLabel != nullptr)
        openInlineCapsule();
    else
        openInlineLabel();
}

//==============================================================================
void InteractiveSlider::paint (juce::Graphics& g)
{
    juce::Slider::paint (g);

    if (! showValueText || editing || valueAlpha <= 0.0f)
        return;

    const auto colour = findColour (juce::Slider::textBoxTextColourId);
    // The fade scales the colour's own opacity: 0.8 at half fade is drawn at 0.4.
    g.setColour (colour.withAlpha (colour.getFloatAlpha() * valueAlpha));
    g.setFont (getValueFont());

    const auto boxHeight = juce::roundToInt (valueFontHeight + valueTextPadding);
    g.drawFittedText (withoutNegativeZero (getTextFromValue (getValue())),
                      0, (getHeight() - boxHeight) / 2, getWidth(), boxHeight,
                      juce::Justification::centred, 1);
}

void InteractiveSlider::valueChanged()
{
    repaint();

    // While the caption is fading out or in, valueAlpha is 0, so a value change does not overwrite
    // the caption text.
    if (auto* label = linkedLabel.getComponent(); label != nullptr && valueAlpha > 0.0f)
        label->setText (getTextFromValue (getValue()), juce::dontSendNotification);
}

juce::String InteractiveSlider::getTextFromValue (double value)
{
    if (valueFormatter != nullptr)
        return valueFormatter (value);

    return withoutNegativeZero (juce::String (value, 2));
}

double InteractiveSlider::getValueFromText (const juce::String& text)
{
    // Empty text means "keep the value", which discarded edits rely on.
    const auto trimmed = text.trim();
    const auto current = getValue();

    if (trimmed.isEmpty())
        return current;

    double result = current;

    // An owner's parser has priority. Otherwise a plain number is cut, not rounded, to two
    // decimals: 1.239 gives 1.23 and -1.239 gives -1.23. Text that is no plain number leaves the
    // current value.
    if (valueParser != nullptr)
        result = valueParser (trimmed, current);
    else if (const auto typed = readPlainNumber (trimmed))
        result = std::trunc (*typed * 100.0) / 100.0;

    // An owner's parser may hand back anything; the range and the host must never see a NaN.
    if (! std::isfinite (result))
        return current;

    return juce::jlimit (getMinimum(), getMaximum(), result);
}

void InteractiveSlider::commitValue (double newValue)
{
    // An unchanged value opens no gesture, so the host sees no edit.
    if (! std::isfinite (newValue) || newValue == getValue())
        return;

    // The framework's attachment opens a host gesture only around a drag notification; a typed value
    // is one complete gesture.
    const ScopedDragNotification gesture (*this);
    // Sent synchronously, so listeners hear of the change before the gesture closes at the end of
    // the scope.
    setValue (newValue, juce::sendNotificationSync);
}

//==============================================================================
void InteractiveSlider::timerCallback()
{
    if (linkedLabel != nullptr)
        advanceValuePeek();
    else
        advanceOwnFade();
}

void InteractiveSlider::showCaption (float alpha)
{
    if (auto* label = linkedLabel.getComponent())
    {
        // With no caption remembered, the label keeps the text it has.
        if (caption.isNotEmpty())
            label->setText (caption, juce::dontSendNotification);

        label->setAlpha (alpha);
    }
}

void InteractiveSlider::setPeekState (int newState)
{
    peekState = newState;
    // Fades measure their progress from this moment, so state and start time change together.
    peekStateStartMs = millisecondCounter();
}

void InteractiveSlider::startValuePeek()
{
    // Zero means the mouse is still down, and the value then holds without limit.
    releaseMs = 0;
    auto* label = linkedLabel.getComponent();

    // A new press while the value is fully visible just extends the hold; running the sequence
    // again would make the label flicker.
    if (peekState == peekHolding && label != nullptr && label->getAlpha() >= 0.99f && valueAlpha >= 0.99f)
    {
        peekStateStartMs = millisecondCounter();
        return;
    }

    showCaption (1.0f);
    valueAlpha = 0.0f;
    setPeekState (peekCaptionOut);
    startTimer (peekTickMs);
}

void InteractiveSlider::advanceValuePeek()
{
    // Needs a linked label, which timerCallback() has checked. The states run in order: caption
    // out, value in, holding, value out, caption in, idle.
    auto* label = linkedLabel.getComponent();
    const auto now = millisecondCounter();

    const auto progress = [this, now] (int durationMs)
    {
        // 25 ms into a 50 ms fade gives 0.5; a duration of 0 counts as 1 ms, which avoids dividing
        // by zero.
        return juce::jlimit (0.0f, 1.0f, (float) (now - peekStateStartMs) / (float) juce::jmax (1, durationMs));
    };

    switch (peekState)
    {
        case peekCaptionOut:
        {
            const auto t = progress (captionOutMs);
            valueAlpha = 0.0f;
            label->setAlpha (1.0f - t);

            if (t >= 1.0f)
            {
                // The text is exchanged when the label has fully faded, so the swap is not seen.
                label->setText (getTextFromValue (getValue()), juce::dontSendNotification);
                label->setAlpha (0.0f);
                setPeekState (peekValueIn);
            }
            break;
        }

        case peekValueIn:
        {
            const auto t = progress (valueInMs);
            valueAlpha = t;
            label->setAlpha (t);

            if (t >= 1.0f)
                setPeekState (peekHolding);
            break;
        }

        // The hold time counts from the release, not from the end of the fade-in, so after a quick
        // click part of it has already passed.
        case peekHolding:
            valueAlpha = 1.0f;
            label->setAlpha (1.0f);

            // While the mouse is held the value stays.
            if (releaseMs != 0 && now - releaseMs >= (juce::uint32) holdMs)
                setPeekState (peekValueOut);
            break;

        case peekValueOut:
        {
            const auto t = progress (valueOutMs);
            valueAlpha = 1.0f - t;
            label->setAlpha (1.0f - t);

            if (t >= 1.0f)
            {
                // The caption returns at zero opacity, and the next state fades it in.
                showCaption (0.0f);
                valueAlpha = 0.0f;
                setPeekState (peekCaptionIn);
            }
            break;
        }

        case peekCaptionIn:
        {
            const auto t = progress (captionInMs);
            label->setAlpha (t);

            if (t >= 1.0f)
            {
                // Only the completed sequence stops the timer; the earlier states keep it running
                // for the next one.
                setPeekState (peekIdle);
                stopTimer();
            }
            break;
        }

        default:
            stopTimer();
            break;
    }

    repaint();
}

void InteractiveSlider::showValueNow()
{
    stopTimer();
    // Cleared so that the next tick begins a new fade instead of continuing an old one.
    ownFadeRunning = false;
    valueAlpha = 1.0f;
    repaint();
}

void InteractiveSlider::advanceOwnFade()
{
    // The tick that ends the hold only notes the start time and switches to the shorter fade
    // interval.
    if (! ownFadeRunning)
    {
        ownFadeRunning = true;
        ownFadeStartMs = wallClockMillis();
        startTimer (ownFadeTickMs);
        return;
    }

    const auto elapsed = (float) (wallClockMillis() - ownFadeStartMs);
    // 125 ms into the 500 ms fade leaves an opacity of 0.75.
    valueAlpha = juce::jlimit (0.0f, 1.0f, 1.0f - elapsed / ownFadeMs);

    if (elapsed >= ownFadeMs)
    {
        stopTimer();
        valueAlpha = 0.0f;
    }

    repaint();
}

//==============================================================================
void InteractiveSlider::openInlineLabel()
{
    // Stops paint() from drawing the value underneath the field.
    editing = true;
    valueAlpha = 0.0f;
    repaint();

    const auto colour = findColour (juce::Slider::textBoxTextColourId);
    inlineLabel.reset();
    inlineLabel = std::make_unique<InlineEditLabel> (colour, valueFontHeight, boldValueFont, jostValueFont);
    auto& label = *inlineLabel;
    addAndMakeVisible (label);

    const auto height = juce::roundToInt (valueFontHeight + inlineLabelPadding);
    label.setBounds (0, juce::jmax (0, (getHeight() - height) / 2), getWidth(), height);
    label.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label.setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    label.setColour (juce::Label::textColourId, colour);
    label.setJustificationType (juce::Justification::centred);
    label.setFont (getValueFont());
    label.setText ({}, juce::dontSendNotification);
    // The third argument makes a loss of focus discard the edit, so clicking elsewhere keeps the
    // old value.
    label.setEditable (true, true, true);

    const SafePointer<InteractiveSlider> self (this);
    // Runs for both a commit and a discard; the label's text tells them apart.
    label.onEditorHide = [self] { if (self != nullptr) self->commitInlineLabel(); };
    label.showEditor();

    if (auto* editor = label.getCurrentTextEditor())
    {
        editor->clear();
        editor->setCaretPosition (0);
        editor->grabKeyboardFocus();
        editor->setMultiLine (false);
        editor->setReturnKeyStartsNewLine (false);
        editor->setCaretVisible (true);
        editor->setColour (juce::CaretComponent::caretColourId, colour);
        editor->setBorder ({});
        editor->setJustification (juce::Justification::centred);
        // Centres the text vertically: a font 14 high in a label of 16 is moved down by 1 pixel.
        editor->setIndents (0, juce::jmax (0, (int) std::roundf (((float) label.getHeight() - valueFontHeight) * 0.5f)));
    }

    // A field left open is closed with its edit discarded.
    const SafePointer<juce::Label> safeLabel (&label);
    // This delay is not cancelled when the field closes early. The safe pointer to this very label
    // keeps it from closing a field opened later.
    juce::Timer::callAfterDelay (inlineEntryTimeoutMs, [self, safeLabel]
    {
        if (self != nullptr && safeLabel != nullptr && safeLabel->isBeingEdited())
            safeLabel->hideEditor (true);
    });
}

void InteractiveSlider::commitInlineLabel()
{
    if (inlineLabel == nullptr)
        return;

    // A discarded edit leaves the label's text empty, which keeps the value.
    commitValue (getValueFromText (inlineLabel->getText()));
    // Reset before the value is shown again, since paint() draws nothing while editing.
    editing = false;

    if (linkedLabel != nullptr)
    {
        startValuePeek();
    }
    else
    {
        showValueNow();
        startTimer (ownHoldMs);
    }

    // Still inside the label's own callback: it is deleted later.
    inlineLabel->setVisible (false);
    deferredEditors.add (std::move (inlineLabel));
}

void InteractiveSlider::openInlineCapsule()
{
    // A capsule still fading out also blocks a new one; onClosed clears the pointer.
    if (capsule != nullptr)
        return;

    auto* label = linkedLabel.getComponent();
    // A running peek would go on changing the label's opacity beneath the capsule.
    stopTimer();
    peekState = peekIdle;
    releaseMs = 0;
    valueAlpha = 0.0f;
    editing = true;
    label->setVisible (true);
    label->setAlpha (0.0f);

    auto field = std::make_unique<InlineInputCapsule>();
    const SafePointer<InteractiveSlider> self (this);
    field->onCommit = [self] (const juce::String& text) { if (self != nullptr) self->commitInlineText (text); };
    field->onCancel = [self] { if (self != nullptr) self->cancelInlineText(); };
    field->onClosed = [self] { if (self != nullptr) self->capsule = nullptr; };

    // The label's bounds are relative to its parent, which is why the capsule is placed there.
    auto* parent = label->getParentComponent() != nullptr ? label->getParentComponent() : this;

    // After a successful show() the capsule deletes itself, so ownership is released and only the
    // pointer is kept. On failure the unique_ptr deletes it.
    if (field->show (parent, label->getBounds(), label->findColour (juce::Label::textColourId), label->getFont()))
        capsule = field.release();
    else
        editing = false;
}

void InteractiveSlider::commitInlineText (const juce::String& text)
{
    commitValue (getValueFromText (text));
    editing = false;

    if (auto* label = linkedLabel.getComponent())
    {
        // The new value fades in, holds, then the caption returns.
        label->setText (getTextFromValue (getValue()), juce::dontSendNotification);
        label->setAlpha (0.0f);
        valueAlpha = 0.0f;
        setPeekState (peekValueIn);
        // Sets the release to the moment setPeekState() has just recorded, because no mouse button
        // is held here; with 0 the value would never fade out.
        releaseMs = peekStateStartMs;
        startTimer (peekTickMs);
    }
}

void InteractiveSlider::cancelInlineText()
{
    editing = false;

    if (linkedLabel != nullptr)
    {
        // The value was not changed, so only the last step of the peek is played, bringing the
        // caption back.
        showCaption (0.0f);
        valueAlpha = 0.0f;
        setPeekState (peekCaptionIn);
        startTimer (peekTickMs);
    }
}

void InteractiveSlider::dismissInlineEditors()
{
    if (auto* field = capsule.getComponent())
    {
        // Hiding the field can take its focus and so cancel it; with the callbacks cleared, that
        // no longer reaches the slider.
        field->onCommit = nullptr;
        field->onCancel = nullptr;
        field->onClosed = nullptr;
        field->setVisible (false);
        delete field;
        capsule = nullptr;
    }

    // Also entered when only a capsule was open, because editing is still set then and the caption
    // has to be restored.
    if (editing || inlineLabel != nullptr)
    {
        editing = false;

        if (inlineLabel != nullptr)
        {
            if (auto* editor = inlineLabel->getCurrentTextEditor())
                editor->setCaretVisible (false);

            // Removing the label closes its editor, which would otherwise commit through this
            // callback.
            inlineLabel->onEditorHide = nullptr;
            removeChildComponent (inlineLabel.get());
            inlineLabel.reset();
        }

        valueAlpha = 0.0f;

        if (auto* label = linkedLabel.getComponent())
        {
            // The caption comes back at full opacity at once, as the timer that would fade it is
            // stopped below.
            showCaption (1.0f);
            label->setVisible (true);
        }

        stopTimer();
        repaint();
    }
}
