/*
 * Fades a click-through layer in and out by driving its component alpha from a timer. The public
 * calls set a mode, a phase and a start alpha, then each tick advances the clock and hands over to
 * rise or fall, which decide at the end of their ramp whether to hold, turn round or hide. A new
 * call overwrites this shared state, so it takes over from a running fade.
 */
#include "EphemeralOverlay.h"

#include "DrawingPrimitives.h"

#include <algorithm>

namespace
{
    constexpr int frameIntervalMs = 16;
    constexpr float secondsPerTick = 1.0f / 60.0f;
    constexpr int fadeMs = 250;
    constexpr float visibleAlpha = 0.001f;

    float progress (float clockSeconds, int durationMs)
    {
        // The minimum of 1 ms avoids a division by zero, so a duration of 0 completes on the first
        // tick. With 250 ms, six ticks make 0.1 s and a progress of 0.4.
        return juce::jlimit (0.0f, 1.0f, clockSeconds / ((float) juce::jmax (1, durationMs) / 1000.0f));
    }
}

EphemeralOverlay::EphemeralOverlay()
{
    setVisible (false);
    setInterceptsMouseClicks (false, false);
    setAlpha (0.0f);
}

EphemeralOverlay::~EphemeralOverlay() = default;

void EphemeralOverlay::setColour (juce::Colour newColour)
{
    colour = newColour;
    repaint();
}

void EphemeralOverlay::useShadowPanel()
{
    shadowPanel = true;
    repaint();
}

void EphemeralOverlay::setCornerRadius (float radius)
{
    cornerRadii = { radius, radius, radius, radius };
    repaint();
}

void EphemeralOverlay::setCornerRadii (float topLeft, float topRight, float bottomLeft, float bottomRight)
{
    cornerRadii = { topLeft, topRight, bottomLeft, bottomRight };
    repaint();
}

void EphemeralOverlay::fadeIn (float target)
{
    if (isVisible() && mode == holding && targetAlpha == target)
        return;

    mode = holding;
    fadeInMs = fadeMs;
    targetAlpha = juce::jlimit (0.0f, 1.0f, target);
    clockSeconds = 0.0f;
    phase = rising;
    // Starting from the current alpha lets a fade-in interrupt a fade-out without a jump.
    startAlpha = getAlpha();
    showInFront();
}

void EphemeralOverlay::fadeOut()
{
    fadeOutMs = fadeMs;
    startAlpha = getAlpha();

    if (isVisible() && startAlpha > visibleAlpha)
    {
        // Leaving the pulsing mode also cancels pulses still to come, since fall repeats only in
        // that mode.
        mode = hiding;
        clockSeconds = 0.0f;
        phase = falling;
        startTimer (frameIntervalMs);
        return;
    }

    stopTimer();
    setAlpha (0.0f);
    setVisible (false);
}

void EphemeralOverlay::pulse (float target, int riseMs, int fallMs, int pulses)
{
    mode = pulsing;
    fadeInMs = riseMs;
    fadeOutMs = fallMs;
    targetAlpha = target;
    startAlpha = 0.0f;
    clockSeconds = 0.0f;
    phase = rising;
    pulsesLeft = pulses;
    // Cleared before showing, so the alpha of an earlier fade does not flash up.
    setAlpha (0.0f);
    showInFront();
}

void EphemeralOverlay::showInFront()
{
    setVisible (true);
    // Passing false raises the overlay without taking the keyboard focus.
    toFront (false);
    startTimer (frameIntervalMs);
}

void EphemeralOverlay::timerCallback()
{
    clockSeconds += secondsPerTick;

    if (phase == rising)
        rise();
    else
        fall();

    repaint();
}

void EphemeralOverlay::rise()
{
    const auto t = progress (clockSeconds, fadeInMs);
    setAlpha (startAlpha + (targetAlpha - startAlpha) * t);

    if (t < 1.0f)
        return;

    if (mode == pulsing)
    {
        // The fall scales down from startAlpha, so it has to begin at the peak just reached.
        startAlpha = targetAlpha;
        phase = falling;
        clockSeconds = 0.0f;
        return;
    }

    // When holding, the timer stops and the alpha simply stays at the target.
    stopTimer();
}

void EphemeralOverlay::fall()
{
    const auto t = progress (clockSeconds, fadeOutMs);
    setAlpha (startAlpha * (1.0f - t));

    if (t < 1.0f)
        return;

    // Counted after each fall: 3 pulses go to 2, 1 and 0, giving three rises. A start value of 0
    // goes to -1 and still gives one.
    --pulsesLeft;

    if (mode == pulsing && pulsesLeft > 0)
    {
        clockSeconds = 0.0f;
        phase = rising;
        startAlpha = 0.0f;
        setAlpha (0.0f);
        setVisible (true);
        return;
    }

    stopTimer();
    setVisible (false);
}

void EphemeralOverlay::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    const auto radius = cornerRadii[0];
    const auto allEqual = std::all_of (cornerRadii.begin(), cornerRadii.end(), [radius] (float r) { return r == radius; });

    // The panel style has a single radius, so unequal or zero radii get the plain fill even when
    // the shadow panel is switched on.
    if (shadowPanel && allEqual && radius > 0.0f)
    {
        auto style = makeDefaultPanelStyle();
        style.cornerRadius = radius;
        drawPanelWithShadow (g, bounds, style);
        return;
    }

    g.setColour (colour);
    fillWithCornerRadii (g, bounds, cornerRadii);
}
