// Torvel beside a peer compressor in one host loop: TorvelPeerBenchmarks [--benchmark_filter=...]
//
// Both plug-ins are loaded as a DAW loads them (Torvel's VST3 bundle, the peer through LV2) and fed the
// same 20 s programme at 48 kHz stereo in the same block sizes on this thread. Every repetition runs
// the whole programme through each of them, in alternating order, and times each on the thread's CPU
// clock; the figures are medians over the repetitions:
//   ratio        ours' x-realtime over the peer's, taken per repetition (holds on a noisy machine,
//                where absolute figures drift between repetitions)
//   ours_xrt     audio seconds per CPU second of the first contender
//   peer_xrt     the same of the second
// The time column is ours per repetition.
#include "BenchmarkMain.h"
#include "PeerHost.h"
#include "Programme.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <vector>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr double programmeSeconds = 20.0;
    constexpr int repetitions = 15;

    const char* const peerUri = "http://lsp-plug.in/plugins/lv2/compressor_stereo";

    juce::String torvelBundle()
    {
        return juce::File (juce::SystemStats::getEnvironmentVariable ("TORVEL_VST3", TORVEL_VST3_BUNDLE)).getFullPathName();
    }

    /** Applies a setting; returns the name of a parameter it could not find, or an empty string. */
    using Settings = std::function<juce::String (juce::AudioPluginInstance&)>;

    struct Contender
    {
        std::function<juce::String()> plugin;
        Settings settings;
    };

    /** The host parameters by name, as normalised values: every stage engaged (both transformers,
        Vintage, PUSH and GLOW 60 %, SMASH, "Aggro", sidechain high-pass at 100 Hz and low-pass, Mix 50 %).
    */
    juce::String torvelEveryStage (juce::AudioPluginInstance& p)
    {
        const std::pair<const char*, float> values[] {
            { "Input Transformer", 1.0f }, { "Output Transformer", 1.0f },
            { "Compressor Mode", 1.0f },                                   // Vintage
            { "PUSH", 0.6f }, { "GLOW", 0.6f },
            { "Ratio", 1.0f },                                             // SMASH, the last choice
            { "Limiter Mode", 1.0f },                                      // Aggro, the last choice
            { "Sidechain HPF", 91.0f / 241.0f },                           // index 91: 100 Hz
            { "Sidechain LPF", 1.0f },
            { "Global Mix", 0.5f },
        };

        for (const auto& [name, value] : values)
            if (! PeerHost::setNormalised (p, name, value))
                return name;

        return {};
    }

    juce::String torvelDualMono (juce::AudioPluginInstance& p)
    {
        const auto* name = "Channel Mode (ignored in mono)";
        return PeerHost::setNormalised (p, name, 1.0f) ? juce::String() : name;
    }

    /** The peer (its control ports by symbol) with its sidechain high-pass at 100 Hz and low-pass at 3 kHz (12 dB/oct each, as
        Torvel's) and 5 ms of lookahead.
    */
    juce::String peerFiltersAndLookahead (juce::AudioPluginInstance& p)
    {
        const std::pair<const char*, const char*> texts[] {
            { "sym:shpm", "12 dB/oct" }, { "sym:shpf", "100" }, { "sym:slpm", "12 dB/oct" }, { "sym:slpf", "3000" },
            { "sym:sla", "5" },
        };

        for (const auto& [symbol, text] : texts)
            if (! PeerHost::setFromText (p, symbol, text))
                return symbol;

        return {};
    }

    juce::String defaults (juce::AudioPluginInstance&) { return {}; }

    double threadSeconds()
    {
        timespec now {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
        return (double) now.tv_sec + 1.0e-9 * (double) now.tv_nsec;
    }

    double median (std::vector<double> values)
    {
        std::sort (values.begin(), values.end());
        const auto n = values.size();
        return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
    }

    /** One pass of the programme through the instance in host blocks, in place; its CPU seconds. */
    double timePass (juce::AudioPluginInstance& instance, juce::AudioBuffer<float>& work,
                     const juce::AudioBuffer<float>& programme, int blockSize)
    {
        work.makeCopyOf (programme, true);
        juce::MidiBuffer midi;
        const auto n = work.getNumSamples() - work.getNumSamples() % blockSize;

        const auto start = threadSeconds();

        for (int position = 0; position < n; position += blockSize)
        {
            juce::AudioBuffer<float> block (work.getArrayOfWritePointers(), 2, position, blockSize);
            instance.processBlock (block, midi);
        }

        const auto seconds = threadSeconds() - start;
        benchmark::DoNotOptimize (work.getReadPointer (0));
        return seconds;
    }

    void compare (benchmark::State& state, const Contender& ours, const Contender& peer)
    {
        const auto blockSize = (int) state.range (0);
        static const auto programme = makeProgramme (sampleRate, programmeSeconds);
        const auto audioSeconds = (double) (programme.getNumSamples() - programme.getNumSamples() % blockSize) / sampleRate;

        PeerHost host;
        juce::String error;
        auto first = host.load (ours.plugin(), sampleRate, blockSize, error);
        auto second = first != nullptr ? host.load (peer.plugin(), sampleRate, blockSize, error) : nullptr;

        if (second == nullptr)
        {
            state.SkipWithError (error.toRawUTF8());
            return;
        }

        for (const auto& missing : { ours.settings (*first), peer.settings (*second) })
        {
            if (missing.isNotEmpty())
            {
                state.SkipWithError (("no parameter " + missing).toRawUTF8());
                return;
            }
        }

        juce::AudioBuffer<float> work;

        // A first pass each delivers the parameters and warms the caches.
        timePass (*first, work, programme, blockSize);
        timePass (*second, work, programme, blockSize);

        std::vector<double> ratios, oursSpeed, peerSpeed;
        auto oursFirst = true;

        for (auto _ : state)
        {
            double oursSeconds, peerSeconds;

            if (oursFirst)
            {
                oursSeconds = timePass (*first, work, programme, blockSize);
                peerSeconds = timePass (*second, work, programme, blockSize);
            }
            else
            {
                peerSeconds = timePass (*second, work, programme, blockSize);
                oursSeconds = timePass (*first, work, programme, blockSize);
            }

            oursFirst = ! oursFirst;
            state.SetIterationTime (oursSeconds);
            ratios.push_back (peerSeconds / oursSeconds);
            oursSpeed.push_back (audioSeconds / oursSeconds);
            peerSpeed.push_back (audioSeconds / peerSeconds);
        }

        state.counters["ratio"] = median (ratios);
        state.counters["ours_xrt"] = median (oursSpeed);
        state.counters["peer_xrt"] = median (peerSpeed);
    }

    void registerBenchmarks()
    {
        const Contender torvelDefault { torvelBundle, defaults };
        const Contender lspDefault { [] { return juce::String (peerUri); }, defaults };

        const std::tuple<const char*, Contender, Contender> comparisons[] {
            { "Peer/Default", torvelDefault, lspDefault },
            { "Peer/EveryStage", { torvelBundle, torvelEveryStage }, { lspDefault.plugin, peerFiltersAndLookahead } },
            // ratio: the linked cost over the dual-mono cost of Torvel's default chain.
            { "Peer/DualMonoOverLinked", { torvelBundle, torvelDualMono }, torvelDefault },
        };

        for (const auto& [name, ours, peer] : comparisons)
            benchmark::RegisterBenchmark (name, [ours = ours, peer = peer] (benchmark::State& s) { compare (s, ours, peer); })
                ->ArgName ("block")->Arg (64)->Arg (512)->Arg (2048)
                ->Iterations (repetitions)->UseManualTime()->Unit (benchmark::kMillisecond);
    }
}

int main (int argc, char** argv)
{
    return runBenchmarks (argc, argv, registerBenchmarks);
}
