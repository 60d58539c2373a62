// Speed of the audio path: TorvelBenchmarks [--benchmark_filter=...]
// Each run reports samples/s (sample frames per CPU second) and x_realtime (audio seconds processed per
// CPU second) for 48 kHz stereo. TORVEL_SIMD_TARGET=baseline or sse4 runs the DSP kernels on that
// instruction set instead of the best one the processor has.
#include "BenchmarkMain.h"
#include "Programme.h"
#include "processor/ParameterIds.h"
#include "dsp/SimdTarget.h"
#include "processor/TorvelAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <functional>

namespace
{
    constexpr double sampleRate = 48000.0;

    void setParameter (TorvelAudioProcessor& processor, const char* id, float value)
    {
        auto* parameter = processor.getParameters().getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    const juce::AudioBuffer<float>& programme()
    {
        static const auto audio = makeProgramme (sampleRate, 10.0);
        return audio;
    }

    void defaultSettings (TorvelAudioProcessor&) {}

    void everyStage (TorvelAudioProcessor& p)
    {
        setParameter (p, ParamIds::inputTrafo, 1.0f);
        setParameter (p, ParamIds::outputTrafo, 1.0f);
        setParameter (p, ParamIds::mode, 1.0f);                 // Vintage
        setParameter (p, ParamIds::evenSaturation, 60.0f);      // PUSH 60 %
        setParameter (p, ParamIds::oddSaturation, 60.0f);       // GLOW 60 %
        setParameter (p, ParamIds::ratio, 7.0f);                // SMASH
        setParameter (p, ParamIds::safeLimiterMode, 2.0f);      // Aggro
        setParameter (p, ParamIds::sidechainHpf, 91.0f);        // 100 Hz
        setParameter (p, ParamIds::sidechainLpf, 1.0f);
        setParameter (p, ParamIds::mix, 0.5f);
    }

    void dualMono (TorvelAudioProcessor& p)
    {
        setParameter (p, ParamIds::dualMono, 1.0f);
    }

    void processBlock (benchmark::State& state, const std::function<void (TorvelAudioProcessor&)>& settings)
    {
        const auto blockSize = (int) state.range (0);
        const auto& source = programme();

        TorvelAudioProcessor processor;
        settings (processor);
        processor.prepareToPlay (sampleRate, blockSize);

        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;
        int position = 0;

        for (auto _ : state)
        {
            // Fresh input every block (a copy costs a few percent at most): processing the output
            // again would fade the signal below the threshold.
            for (int ch = 0; ch < 2; ++ch)
                block.copyFrom (ch, 0, source, ch, position, blockSize);

            processor.processBlock (block, midi);
            benchmark::DoNotOptimize (block.getReadPointer (0));

            position += blockSize;
            if (position + blockSize > source.getNumSamples())
                position = 0;
        }

        const auto frames = (double) state.iterations() * blockSize;
        state.counters["samples/s"] = benchmark::Counter (frames, benchmark::Counter::kIsRate);
        state.counters["x_realtime"] = benchmark::Counter (frames / sampleRate, benchmark::Counter::kIsRate);
    }

    void registerBenchmarks()
    {
        const std::pair<const char*, void (*) (TorvelAudioProcessor&)> configurations[] {
            { "ProcessBlock/Default", defaultSettings },
            { "ProcessBlock/EveryStage", everyStage },
            { "ProcessBlock/DualMono", dualMono },
        };

        for (const auto& [name, settings] : configurations)
            benchmark::RegisterBenchmark (name, processBlock, settings)
                ->ArgName ("block")->Arg (64)->Arg (512)->Arg (2048)
                ->Unit (benchmark::kMicrosecond);
    }
}

int main (int argc, char** argv)
{
    if (const auto* target = std::getenv ("TORVEL_SIMD_TARGET"))
        SimdTarget::limitTo (std::strcmp (target, "baseline") == 0 ? SimdTarget::baseline
                             : std::strcmp (target, "sse4") == 0   ? SimdTarget::sse4
                                                                   : SimdTarget::avx2);

    return runBenchmarks (argc, argv, registerBenchmarks);
}
