#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** A short stereo mix for listening and measuring: a drum loop (kick, snare, hats) at 120 BPM over a
    sustained two-note tone. Deterministic, so renders can be compared. */
juce::AudioBuffer<float> makeTestSignal (double sampleRate, double seconds);

/** Peak and RMS level of a buffer over all channels, in dBFS (floor -100). */
struct SignalLevels
{
    float peakDb = -100.0f;
    float rmsDb = -100.0f;
};

SignalLevels measureLevels (const juce::AudioBuffer<float>& audio);
