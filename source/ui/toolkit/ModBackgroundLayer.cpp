/*
 * Keeps an image and an opacity, and moves the opacity from a timer while a fade runs. Each fade
 * records its start level, target and start time, and each tick computes the level from the
 * elapsed time, so late or dropped ticks do not lengthen it.
 */
#include "ModBackgroundLayer.h"

#include "HalfScaleArtwork.h"

namespace
{
    constexpr int frameIntervalMs = 16;
    constexpr int modeFadeMs = 250;
    constexpr float visibleLevel = 0.001f;
}

ModBackgroundLayer::~ModBackgroundLayer() = default;

void ModBackgroundLayer::setImage (juce::Image newImage)
{
    image = std::move (newImage);
    // The copy belongs to the previous image and must not outlive it.
    halfSizeCopy = {};
    repaint();
}

void ModBackgroundLayer::setLevel (float newLevel)
{
    level = juce::jlimit (0.0f, 1.0f, newLevel);
    // A running fade would overwrite the new level on its next tick.
    stopTimer();
    repaint();
}

void ModBackgroundLayer::fadeTo (bool on)
{
    const auto target = on ? 1.0f : 0.0f;

    if (juce::approximatelyEqual (level, target))
        return;

    levelFrom = level;
    levelTo = target;
    fadeDurationMs = modeFadeMs;
    fadeStartMs = currentTimeMs();
    startTimer (frameIntervalMs);
}

juce::uint32 ModBackgroundLayer::currentTimeMs() const
{
    return juce::Time::getMillisecondCounter();
}

void ModBackgroundLayer::timerCallback()
{
    // Unsigned subtraction keeps the elapsed time right when the millisecond counter wraps around.
    const auto t = fadeDurationMs < 1 ? 1.0f
                                      : juce::jlimit (0.0f, 1.0f, (float) (currentTimeMs() - fadeStartMs) / (float) fadeDurationMs);
    // Halfway, at 125 ms, a fade from 0.4 to 1 stands at 0.7.
    const auto eased = (3.0f - 2.0f * t) * t * t;
    level = levelFrom + (levelTo - levelFrom) * eased;

    if (eased >= 1.0f)
        stopTimer();

    repaint();
}

void ModBackgroundLayer::paint (juce::Graphics& g)
{
    if (! image.isValid() || level <= visibleLevel)
        return;

    g.setOpacity (level);
    drawArtworkAtHalfScale (g, image, halfSizeCopy);
}
