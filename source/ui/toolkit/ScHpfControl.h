#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The sidechain high-pass control of the info panel: a rounded tile reading "SC HPF: OFF" or
    "SC HPF: <frequency>hz", set by dragging (0.4 Hz a pixel right or up, 0.2 with Shift) and by the
    wheel (1 Hz a notch), switched off by a double click. It works in hertz through four functions its
    owner binds, where any value below 10 means off, and polls the bound value every 16 ms, so host
    automation and preset loads show up too; every change eases its colour and cross-fades its text
    over 250 ms. Message thread only.
*/
class ScHpfControl : public juce::Component,
                     private juce::Timer
{
public:
    ScHpfControl() = default;
    ~ScHpfControl() override;

    /** Binds the value reader and writer (hertz; 0 written for off) and the host gesture pair, shows the
        present value without a fade and starts the 16 ms poll for good. */
    void bind (std::function<float()> getValue, std::function<void (float)> setValue,
               std::function<void()> beginGesture, std::function<void()> endGesture);

    /** Once bound, starts the 16 ms poll's period afresh from now; unbound, does nothing. */
    void restartTicks();

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;

protected:
    void timerCallback() override;

    /** The clock of the fades (the framework's high-resolution millisecond counter). */
    virtual double millisecondCounterHiRes() const;

private:
    float readValue() const;
    juce::Colour colourForState() const;
    static juce::String textForValue (float hz);
    void applyValue (float hz);
    void refresh();
    void advanceFades();
    void beginChange();
    void endChange();

    std::function<float()> getValue;
    std::function<void (float)> setValue;
    std::function<void()> beginGesture;
    std::function<void()> endGesture;
    bool dragging = false;
    float dragStartValue = 0.0f;
    juce::Colour currentColour { 0xff2d2d2d };
    juce::Colour colourFrom { 0xff2d2d2d };
    juce::Colour colourTo { 0xff2d2d2d };
    juce::String previousText;
    juce::String currentText { "SC HPF: OFF" };
    double colourFadeStartMs = 0.0;
    double textFadeStartMs = 0.0;
    float textFade = 1.0f;
    bool colourFading = false;
    bool textFading = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScHpfControl)
};
