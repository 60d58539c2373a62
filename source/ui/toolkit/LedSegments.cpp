/*
 * Turns a level into the brightness of each LED in a column and draws single LEDs. The caller owns
 * the brightness array, which carries the smoothing from one call to the next, so the speed of the
 * fades depends on how often updateLedSegments is called.
 */
#include "LedSegments.h"

#include "Easing.h"

#include <cmath>

namespace
{
    constexpr float riseRate = 0.45f;
    constexpr float fallRate = 0.15f;
    constexpr float snapDistance = 0.002f;
    constexpr float changeThreshold = 0.003f;

    constexpr float partialCutOff = 0.08f;
    constexpr float partialMinimum = 0.1f;
    constexpr float partialSpan = 0.82f;
    constexpr float partialMaximum = 0.92f;

    constexpr float minThresholdGap = 0.001f;

    constexpr float ledInset = 0.08f;
    const juce::Colour unlitColour = juce::Colour (0xff4c4c4c).withAlpha ((juce::uint8) 230);

    float targetBrightness (float v, const LedColumn& t, int i, bool descending)
    {
        if (descending)
        {
            // Descending thresholds are expected to fall with the index. With -1 and -2 as the
            // first two and v = -1.5, LED 0 is full and LED 1 gets the position (-1 + 1.5) / 1 =
            // 0.5. The minimum gap keeps equal thresholds from dividing by zero.
            if (t[(size_t) i] >= v)
                return 1.0f;

            if (i > 0 && t[(size_t) i - 1] > v && v > t[(size_t) i])
                return ledBrightness ((t[(size_t) i - 1] - v) / std::max (t[(size_t) i - 1] - t[(size_t) i], minThresholdGap));
        }
        else
        {
            if (v >= t[(size_t) i])
                return 1.0f;

            if (i > 0 && t[(size_t) i - 1] < v && v < t[(size_t) i])
                return ledBrightness ((v - t[(size_t) i - 1]) / std::max (t[(size_t) i] - t[(size_t) i - 1], minThresholdGap));
        }

        return 0.0f;
    }
}

bool updateLedSegments (float value, const LedColumn& thresholds, LedColumn& brightness, bool descending)
{
    bool changed = false;

    for (int i = 0; i < ledsPerColumn; ++i)
    {
        auto& current = brightness[(size_t) i];
        const auto target = targetBrightness (value, thresholds, i, descending);

        // From dark to full the steps give 0.45, then 0.6975; from full to dark 0.85, then 0.7225.
        auto next = current + (target - current) * (target > current ? riseRate : fallRate);

        // Without the snap the brightness would only creep towards its target.
        if (std::abs (next - target) < snapDistance)
            next = target;

        next = juce::jlimit (0.0f, 1.0f, next);
        // The comparison is with this call's starting value, so smaller steps are stored but do
        // not ask for a repaint.
        changed = changed || std::abs (next - current) > changeThreshold;
        current = next;
    }

    return changed;
}

float ledBrightness (float x)
{
    const auto s = smoothstep (x);

    if (s < partialCutOff)
        return 0.0f;

    // An eased value of 0.08 gives 0.1, 0.5 gives about 0.47 and 1 gives 0.92, so a partial LED
    // stays distinguishable from a full one.
    return juce::jlimit (0.0f, partialMaximum, (s - partialCutOff) / (1.0f - partialCutOff) * partialSpan + partialMinimum);
}

void paintLedSegment (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, float brightness)
{
    const juce::Rectangle<float> led (area.getX() + ledInset, area.getY() + ledInset,
                                      std::max (0.0f, area.getWidth() - 2.0f * ledInset),
                                      std::max (0.0f, area.getHeight() - 2.0f * ledInset));
    g.setColour (unlitColour);
    g.fillRect (led);

    const auto b = juce::jlimit (0.0f, 1.0f, brightness);

    if (b > 0.001f)
    {
        // The brightness replaces the colour's own alpha, letting the grey beneath show through:
        // 0.92 becomes 235.
        g.setColour (colour.withAlpha ((juce::uint8) (b >= 1.0f ? 255 : juce::roundToInt (b * 255.0f))));
        g.fillRect (led);
    }
}
