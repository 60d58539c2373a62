// Speed of the detector alone: the pre-gain programme (-3 dB, as the chain hands it over) through
// Detector::processChunk in chunks, linked and dual mono, at the default controls. Reports frames/s
// (stereo sample frames per CPU second).
#include "Programme.h"
#include "dsp/Detector.h"
#include "dsp/ScopedFlushDenormals.h"

#include <benchmark/benchmark.h>

namespace
{
    constexpr float sampleRate = 48000.0f;

    void runDetector (benchmark::State& state, bool linked)
    {
        // Static, so the signal is built once and both captures measure the same samples.
        static const auto programme = makeProgramme (sampleRate, 10.0);
        // Cut to a whole number of chunks: of the 480000 frames (48000 Hz for 10 s), the remainder
        // after division by maxChunk is dropped, so no chunk reads past the end of u0 or u1.
        const auto numSamples = programme.getNumSamples() - programme.getNumSamples() % Detector::maxChunk;

        std::vector<float> u0 ((size_t) numSamples), u1 ((size_t) numSamples);

        for (int i = 0; i < numSamples; ++i)
        {
            u0[(size_t) i] = DspMath::minus3Db * programme.getSample (0, i);
            u1[(size_t) i] = DspMath::minus3Db * programme.getSample (1, i);
        }

        ParameterSnapshot p;
        p.dualMono = ! linked;
        ExpCache cache;
        Detector detector;
        detector.prepare (sampleRate, 0, linked);

        std::array<float, Detector::maxChunk> g0 {}, g1 {}, releaseShape {};
        Detector::ChunkControls controls;
        // The controls keep a pointer into this zero-filled array, which therefore has to outlive
        // the loop.
        controls.releaseShape = releaseShape.data();
        // Follows the same flag as p.dualMono and the last argument of prepare; change the three
        // together.
        controls.link = { linked ? 1.0f : 0.0f, 0.0f };

        int position = 0;

        for (auto _ : state)
        {
            const ScopedFlushDenormals flushDenormals;
            detector.beginBlock (p, cache, sampleRate, 2);
            detector.processChunk (u0.data() + position, u1.data() + position, g0.data(), g1.data(), Detector::maxChunk, controls);
            benchmark::DoNotOptimize (g0.data());

            // numSamples is a multiple of maxChunk, so position lands exactly on it and wraps
            // before the next read.
            position += Detector::maxChunk;
            if (position >= numSamples)
                position = 0;
        }

        // A chunk counts as maxChunk frames, not doubled for its two channels.
        state.counters["frames/s"] = benchmark::Counter ((double) state.iterations() * Detector::maxChunk, benchmark::Counter::kIsRate);
    }
}

BENCHMARK_CAPTURE (runDetector, Linked, true);
BENCHMARK_CAPTURE (runDetector, DualMono, false);
