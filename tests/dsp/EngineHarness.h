#pragma once

#include "dsp/CompressorEngine.h"

#include <atomic>

namespace DspTest
{
    /** Parameter values for an engine under test, at the host parameters' defaults, in real units. */
    struct EngineParameters
    {
        std::atomic<float> bypass { 0.0f }, inputGain { 0.0f }, outputGain { 0.0f };
        std::atomic<float> attack { 25.0f }, release { 100.0f }, releaseShape { 0.0f }, mix { 1.0f };
        std::atomic<float> threshold { -10.0f }, ratio { 2.0f }, kneeType { 1.0f }, dualMono { 0.0f };
        std::atomic<float> sidechainHpf { 0.0f }, sidechainLpf { 0.0f };
        std::atomic<float> inputTransformer { 1.0f }, outputTransformer { 1.0f }, mode { 0.0f };
        std::atomic<float> safeLimiterMode { 1.0f }, evenSaturation { 0.0f }, oddSaturation { 0.0f };

        ParameterSources sources() const
        {
            return { &bypass, &inputGain, &outputGain, &attack, &release, &releaseShape, &mix,
                     &threshold, &ratio, &kneeType, &dualMono, &sidechainHpf, &sidechainLpf,
                     &inputTransformer, &outputTransformer, &mode, &safeLimiterMode,
                     &evenSaturation, &oddSaturation };
        }
    };

    /** A stand-alone engine on its own parameter values. */
    struct EngineHarness
    {
        EngineHarness() { engine.connect (parameters.sources()); }

        /** Runs a silent stereo block through the engine (sets targets, copies cut-offs, advances ramps). */
        MeterReading processSilence (int numSamples, int numChannels = 2)
        {
            juce::AudioBuffer<float> buffer (numChannels, numSamples);
            buffer.clear();
            return engine.process (juce::dsp::AudioBlock<float> (buffer));
        }

        EngineParameters parameters;
        CompressorEngine engine;
    };
}
