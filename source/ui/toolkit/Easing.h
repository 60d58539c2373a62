#pragma once

#include <juce_core/juce_core.h>

/** The smoothstep ease (3 - 2t) t^2 of the interface's fades, t clamped to 0..1. */
inline float smoothstep (float t) noexcept
{
    t = juce::jlimit (0.0f, 1.0f, t);
    return (3.0f - 2.0f * t) * t * t;
}
