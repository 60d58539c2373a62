#pragma once

#include "DeferredInlineEditors.h"
#include "InlineInputCapsule.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** The knob and fader control of the editor: a juce::Slider without the framework's text box that

    - covers its full range over its own drag distance (500 pixels, 4000 with Shift, times a sensitivity);
    - shows its value while it is touched, painted by itself or swapped into a linked caption label,
      which cross-fades from the caption to the value and back (the value peek);
    - takes a typed value on double click: in a field over the slider, or in a small floating field
      over the linked caption.

    Every value the user types or drags reaches the slider's listeners inside one drag notification,
    so a parameter attachment wraps it in one host change gesture. Message thread only.
*/
class InteractiveSlider : public juce::Slider,
                          private juce::Timer
{
public:
    class InlineEditLabel;

    InteractiveSlider();
    ~InteractiveSlider() override;

    /** The owner's value-to-text function; empty gives two decimals ("-0.00" shown as "0.00"). */
    std::function<juce::String (double)> valueFormatter;
    /** The owner's text-to-value function, given the trimmed text and the current value. Its result is
        clamped to the range; a non-finite result keeps the current value. */
    std::function<double (const juce::String&, double)> valueParser;

    /** Height in pixels of the value font (own value text and inline entries). */
    void setValueFontHeight (float height);
    /** Montserrat Bold instead of the regular weight. */
    void setBoldValueFont (bool shouldBeBold);
    /** Jost Black, taking precedence over the bold setting. */
    void useJostValueFont();
    /** The slider stops painting its own value text (a linked caption shows it instead). */
    void hideValueText();

    /** Multiplier of both drag distances, stored clamped to 0.1..5. */
    void setDragSensitivity (float sensitivity);
    /** All four caption/value cross-fades take 50 ms; the 2.5 s hold stays. */
    void useFastLabelFades();

    /** The caption label that shows the value while the slider is touched; null unlinks. The slider
        keeps a weak reference and, the first time, takes the label's text as the caption to restore. */
    void setLinkedLabel (juce::Label* label);
    /** The value peek starts at mouse-down (the default and the only trigger). */
    void showValueOnPress();

    /** Closes any open inline entry at once, without animation and without a callback running later. */
    void dismissInlineEditors();

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void valueChanged() override;
    double getValueFromText (const juce::String& text) override;
    juce::String getTextFromValue (double value) override;

protected:
    void timerCallback() override;

    /** The clocks of the animations: the framework's millisecond counter drives the value peek, the
        wall clock the slider's own value-text fade. */
    virtual juce::uint32 millisecondCounter() const;
    virtual juce::int64 wallClockMillis() const;

private:
    enum PeekState { peekIdle, peekCaptionOut, peekValueIn, peekHolding, peekValueOut, peekCaptionIn };

    static juce::Font makeValueFont (float height, bool bold, bool jost);
    juce::Font getValueFont() const;

    void applyDragDistance (const juce::ModifierKeys& mods);
    void startValuePeek();
    void setPeekState (int newState);
    void advanceValuePeek();
    void showValueNow();
    void advanceOwnFade();
    void showCaption (float alpha);
    void commitValue (double newValue);

    void openInlineLabel();
    void commitInlineLabel();
    void openInlineCapsule();
    void commitInlineText (const juce::String& text);
    void cancelInlineText();

    bool showValueText = true;
    bool ownFadeRunning = false;
    juce::int64 ownFadeStartMs = 0;
    float valueAlpha = 0.0f;
    bool editing = false;
    int dragPixels = 500;
    int fineDragPixels = 4000;
    float valueFontHeight = 18.0f;
    bool boldValueFont = false;
    float dragSensitivity = 1.0f;
    std::unique_ptr<InlineEditLabel> inlineLabel;
    OstUI::DeferredInlineEditors deferredEditors;
    juce::Component::SafePointer<InlineInputCapsule> capsule;
    juce::Component::SafePointer<juce::Label> linkedLabel;
    juce::String caption;
    int peekState = peekIdle;
    juce::uint32 peekStateStartMs = 0;
    int captionOutMs = 100;
    int valueInMs = 50;
    int holdMs = 2500;
    int valueOutMs = 100;
    int captionInMs = 50;
    juce::uint32 releaseMs = 0;
    bool jostValueFont = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InteractiveSlider)
};
