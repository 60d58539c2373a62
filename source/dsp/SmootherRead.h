#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>

/** Fills values with the smoother's next length values: a plain copy while it holds still. Returns
    true when it held still, so every value is the same.
*/
inline bool readSmoother (juce::SmoothedValue<float>& smoother, float* values, int length) noexcept
{
    if (! smoother.isSmoothing())
    {
        std::fill (values, values + length, smoother.getTargetValue());
        return true;
    }

    for (int i = 0; i < length; ++i)
        values[i] = smoother.getNextValue();

    return false;
}
