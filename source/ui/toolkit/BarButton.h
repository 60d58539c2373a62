#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

/** The one push/toggle button of the interface: a flat filled shape with four corner radii, a text in
    its creator's font, a lit state and a 250 ms hover highlight. Which look it paints follows its
    flags and the component properties "isPresetDisplay", "isDialogButton", "role", "modeIndex",
    "ostStateMenuButton" and "menuHoverLock". A right click never presses it; it calls `onRightClick`.
    Message thread only.
*/
class BarButton : public juce::Button,
                  private juce::Timer
{
public:
    /** The name is also the initial text. */
    BarButton (const juce::String& name, const juce::Font& font);
    ~BarButton() override;

    /** Called on a right-button press instead of the normal press. */
    std::function<void (const juce::MouseEvent&)> onRightClick;

    /** The lit state set by the owner, independent of the toggle state; repaints on a change. */
    void setActive (bool shouldBeActive);
    bool isActive() const noexcept { return active; }

    /** Draw the text in the lit colour whatever the state. No repaint. */
    void setAlwaysActiveText (bool shouldAlwaysBeLit);
    /** juce::Justification flags of the text. No repaint. */
    void setJustification (int justificationFlags);
    void setFont (const juce::Font& newFont);
    const juce::Font& getFont() const noexcept { return font; }
    /** Pixels taken off the left and the right of the text area. No repaint. */
    void setTextInset (int pixels);

    void setCornerRadius (float radius);
    void setCornerRadii (float topLeft, float topRight, float bottomLeft, float bottomRight);
    /** Top-left, top-right, bottom-left, bottom-right. */
    const std::array<float, 4>& getCornerRadii() const noexcept { return cornerRadii; }

    /** Paint the coloured-tile look from now on (there is no way back). */
    void setIconStyle();
    bool isIconStyle() const noexcept { return iconStyle; }

    /** Fades the hover highlight linearly to the target (clamped 0..1) over 250 ms. */
    void animateHighlightTo (float target);
    float getHighlight() const noexcept { return highlight; }

    /** Raises the highlight. */
    void mouseEnter (const juce::MouseEvent&) override;
    /** Lowers the highlight, unless the property "menuHoverLock" is true. */
    void mouseExit (const juce::MouseEvent&) override;
    /** A right-button press raises the highlight and calls `onRightClick` instead of pressing the
        button; its mouse-up is swallowed, so it never clicks or toggles. */
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    /** No key ever triggers the button; keys travel on to the parent. */
    bool keyPressed (const juce::KeyPress&) override;
    /** Paints the look its flags and properties choose; the framework's two flags are ignored. */
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

protected:
    /** The clock of the highlight fade: the framework's millisecond counter. */
    virtual juce::uint32 currentTimeMs() const;

private:
    struct Look
    {
        juce::Colour fill, text;
    };

    void timerCallback() override;
    Look chooseLook() const;
    void drawBody (juce::Graphics&, juce::Colour fill) const;
    void drawLabel (juce::Graphics&, juce::Colour colour) const;

    juce::Font font;
    bool active = false;
    bool rightClickPending = false;
    bool alwaysActiveText = false;
    std::array<float, 4> cornerRadii { 12.0f, 12.0f, 12.0f, 12.0f };
    bool iconStyle = false;
    float highlight = 0.0f;
    float highlightFrom = 0.0f;
    float highlightTo = 0.0f;
    juce::uint32 highlightStartMs = 0;
    int justification = juce::Justification::centred;
    int textInset = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BarButton)
};
