/*
 * Sums two sine tones and a decaying noise burst for each sample, scales them by a slowly moving
 * level and mixes them slightly differently into the two channels.
 */
#include "Programme.h"

#include <cmath>

juce::AudioBuffer<float> makeProgramme (double sampleRate, double seconds)
{
    juce::AudioBuffer<float> audio (2, (int) (sampleRate * seconds));
    juce::Random random (1);

    for (int i = 0; i < audio.getNumSamples(); ++i)
    {
        const auto t = (double) i / sampleRate;
        const auto beat = std::fmod (t, 0.5);
        // The burst restarts every 0.5 s, having decayed to exp(-9), about 0.0001.
        const auto hit = std::exp (-beat * 18.0) * (random.nextFloat() * 2.0f - 1.0f);
        const auto tone = 0.3 * std::sin (juce::MathConstants<double>::twoPi * 110.0 * t)
                          + 0.15 * std::sin (juce::MathConstants<double>::twoPi * 660.0 * t);
        // Swings between 0.1 and 0.9, which bounds the peak at 0.9 * (0.45 + 0.6) = 0.945.
        const auto level = 0.5 + 0.4 * std::sin (juce::MathConstants<double>::twoPi * 0.3 * t);

        audio.setSample (0, i, (float) (level * (tone + 0.6 * hit)));
        audio.setSample (1, i, (float) (level * (0.9 * tone + 0.5 * hit)));
    }

    return audio;
}
