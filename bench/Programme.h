#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** A programme-like stereo test signal for the speed measurements: tones and noise bursts with a
    moving level, so that a compressor's detector keeps attacking and releasing. The same seed gives
    the same samples on every call.
*/
juce::AudioBuffer<float> makeProgramme (double sampleRate, double seconds);
