/*
 * Synthesises the stereo mix sample by sample and measures the peak and RMS of a buffer. Each
 * drum's envelope depends on the time since its last beat or eighth note, so no state but the
 * noise generator carries over from one sample to the next.
 */
#include "TestSignal.h"

#include <cmath>

namespace
{
    constexpr double twoPi = juce::MathConstants<double>::twoPi;
    constexpr double mixGain = 0.5; // peaks near -1 dBFS

    // The guard keeps zero away from the logarithm. 0.5 gives about -6.02, and 0.000001 would give
    // -120 but is held at -100.
    float toDb (double linear) { return linear > 0.0 ? juce::jmax (-100.0f, (float) (20.0 * std::log10 (linear))) : -100.0f; }
}

juce::AudioBuffer<float> makeTestSignal (double sampleRate, double seconds)
{
    const auto numSamples = (int) (sampleRate * seconds);
    juce::AudioBuffer<float> audio (2, numSamples);
    audio.clear();

    // The fixed seed makes runs repeatable. Snare and hats draw from this one sequence, so an
    // added or reordered draw changes all the noise after it.
    juce::Random noise (20260101);
    const auto beat = sampleRate * 0.5; // 120 BPM

    for (int i = 0; i < numSamples; ++i)
    {
        const auto t = i / sampleRate;
        const auto inBeat = std::fmod ((double) i, beat) / sampleRate;
        const auto beatIndex = (int) (i / beat);
        // At 48000 Hz a beat is 24000 samples, so sample 40000 lies in beat index 1, 0.333 s into
        // the beat and 0.083 s into the eighth.
        const auto inEighth = std::fmod ((double) i, beat * 0.5) / sampleRate;

        // Kick on every beat: a pitch-swept sine with a fast decay.
        const auto kickFreq = 50.0 + 90.0 * std::exp (-inBeat * 30.0);
        const auto kick = 0.9 * std::sin (twoPi * kickFreq * inBeat) * std::exp (-inBeat * 9.0);

        // Snare on beats 2 and 4: noise with a body tone.
        double snare = 0.0;
        // The index counts from 0, so odd values are beats 2 and 4.
        if (beatIndex % 2 == 1)
            snare = (0.5 * (noise.nextDouble() * 2.0 - 1.0) + 0.3 * std::sin (twoPi * 190.0 * inBeat))
                    * std::exp (-inBeat * 18.0);

        // Closed hats on every eighth note.
        const auto hat = 0.12 * (noise.nextDouble() * 2.0 - 1.0) * std::exp (-inEighth * 60.0);

        // Sustained tone with a slow swell.
        const auto swell = 0.5 - 0.5 * std::cos (twoPi * 0.25 * t);
        const auto tone = 0.18 * swell * (std::sin (twoPi * 110.0 * t) + 0.5 * std::sin (twoPi * 165.0 * t));

        // The snare leans right and the hats left, while kick and tone stay centred.
        audio.setSample (0, i, (float) (mixGain * (kick + snare * 0.9 + hat * 1.2 + tone)));
        audio.setSample (1, i, (float) (mixGain * (kick + snare * 1.1 + hat * 0.8 + tone)));
    }

    return audio;
}

SignalLevels measureLevels (const juce::AudioBuffer<float>& audio)
{
    double peak = 0.0, sumSquares = 0.0;
    const auto total = (double) audio.getNumSamples() * audio.getNumChannels();

    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
        {
            const auto s = (double) audio.getSample (ch, i);
            peak = juce::jmax (peak, std::abs (s));
            sumSquares += s * s;
        }

    // An empty buffer has a total of 0 and reports -100 for both levels instead of dividing by
    // zero.
    return { toDb (peak), toDb (total > 0 ? std::sqrt (sumSquares / total) : 0.0) };
}
