#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The 19 host parameters in their four groups, in the order hosts list them. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

/** "Release" maps its two halves linearly: normalised 0..0.5 covers start..100 ms, 0.5..1 covers
    100 ms..end, so the default of 100 ms sits at the control's centre. */
float releaseFrom0To1 (float start, float end, float normalised);
float releaseTo0To1 (float start, float end, float value);
