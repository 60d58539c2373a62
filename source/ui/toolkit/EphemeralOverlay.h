#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

/** A click-through layer that is normally invisible and fades in and out on request: the bypass dim
    over the controls and the flashes over a clicked button. It paints a plain shape in one colour or
    the standard shadowed panel, and fades by its own component alpha, counting 1/60 s per 16 ms tick
    so that a fade lasts the same number of frames however late the timer fires. Message thread only.
*/
class EphemeralOverlay : public juce::Component,
                         private juce::Timer
{
public:
    /** Invisible, at alpha 0, letting every click through to what lies beneath. */
    EphemeralOverlay();
    ~EphemeralOverlay() override;

    using juce::Component::setColour;
    /** The fill of the plain look; its alpha multiplies with the fade's. Repaints. */
    void setColour (juce::Colour newColour);
    /** Paint the standard shadowed panel (with this overlay's corner radius) from now on. Repaints. */
    void useShadowPanel();
    /** All four corner radii, in pixels. Repaints. */
    void setCornerRadius (float radius);
    /** Top-left, top-right, bottom-left, bottom-right (a flash takes the radii of its button). Repaints. */
    void setCornerRadii (float topLeft, float topRight, float bottomLeft, float bottomRight);

    /** Shows the overlay, rising over 250 ms from its current alpha to the target (clamped 0..1),
        and holds it there. Nothing happens while it already holds or rises to that same target. */
    void fadeIn (float target);
    /** Falls over 250 ms from the current alpha to 0, then hides; at once when already (nearly) invisible. */
    void fadeOut();
    /** From alpha 0, runs `pulses` rises (riseMs) to the target and falls (fallMs) to 0, then hides;
        0 or 1 pulses run one. The caller passes the target clamped to 0..1. */
    void pulse (float target, int riseMs, int fallMs, int pulses);

    void paint (juce::Graphics&) override;

private:
    enum Mode { pulsing = 0, holding = 1, hiding = 2 };
    enum Phase { rising = 0, falling = 1 };

    void timerCallback() override;
    void rise();
    void fall();
    void showInFront();

    int mode = pulsing;
    int fadeInMs = 50;
    int fadeOutMs = 300;
    float targetAlpha = 0.2f;
    float startAlpha = 0.0f;
    float clockSeconds = 0.0f;
    int phase = rising;
    int pulsesLeft = 0;
    std::array<float, 4> cornerRadii { 12.0f, 12.0f, 12.0f, 12.0f };
    bool shadowPanel = false;
    juce::Colour colour { juce::Colours::white.withAlpha ((juce::uint8) 0x33) };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EphemeralOverlay)
};
