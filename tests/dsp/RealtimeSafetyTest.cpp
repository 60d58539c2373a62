#include "ProcessorHarness.h"

#include "processor/ParameterIds.h"
#include "support/RealtimeCallCounter.h"

#include <gtest/gtest.h>

using namespace DspTest;
using TestSupport::ScopedRealtimeCallCounter;

namespace
{
    /** Runs processBlock on views of a prepared signal, counting forbidden calls inside processBlock only. */
    class CountedAudioThread
    {
    public:
        explicit CountedAudioThread (TorvelAudioProcessor& p) : processor (p)
        {
            juce::Random random (7);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < signal.getNumSamples(); ++i)
                    signal.setSample (ch, i, 0.8f * std::sin (0.05f * (float) i) * (float) (1 + (i / 3000) % 3) / 3.0f
                                                 + 0.1f * (random.nextFloat() - 0.5f));
        }

        void process (int numSamples, int numChannels = 2)
        {
            juce::AudioBuffer<float> view (signal.getArrayOfWritePointers(), numChannels, position, numSamples);
            position = (position + numSamples) % (signal.getNumSamples() - 20000);

            {
                const ScopedRealtimeCallCounter counter;
                processor.processBlock (view, midi);
                allocations += counter.counts().allocations + counter.counts().deallocations;
                locksAndWaits += counter.counts().locks + counter.counts().waits;
            }

            ++blocks;
        }

        long allocations = 0, locksAndWaits = 0, blocks = 0;

    private:
        TorvelAudioProcessor& processor;
        juce::AudioBuffer<float> signal { 2, 96000 };
        juce::MidiBuffer midi;
        int position = 0;
    };

    TEST (RealtimeSafety, ProcessBlockNeitherAllocatesNorLocksNorWaitsWhateverTheParametersDo)
    {
        if (! ScopedRealtimeCallCounter::isAvailable())
            GTEST_SKIP() << "the heap and thread functions belong to a sanitizer in this build";

        TorvelAudioProcessor processor;
        processor.prepareToPlay (sampleRate, 512);
        CountedAudioThread audio (processor);

        // Host block sizes of every kind: tiny, odd, the prepared size, and longer than a sub-block.
        const int blockSizes[] { 512, 1, 37, 2048, 8192 + 300, 20000 };
        int sizeIndex = 0;
        const auto nextSize = [&] { return blockSizes[sizeIndex++ % std::size (blockSizes)]; };

        // Every parameter through its extremes and back to its default, a block or more at each value,
        // so that every switch, ramp, cross-fade and clean-up path runs.
        for (auto* parameter : processor.juce::AudioProcessor::getParameters())
        {
            for (const auto value : { 1.0f, 0.0f, 0.37f, parameter->getDefaultValue() })
            {
                parameter->setValueNotifyingHost (value);

                for (int block = 0; block < 4; ++block)
                    audio.process (nextSize());
            }
        }

        // Whole settings at once: bypass with its fade and the bypass path, limiter fade-out and
        // clean-up, link changes, the sidechain high-pass cut-off moving, mono blocks.
        const std::pair<const char*, float> changes[] {
            { ParamIds::bypass, 1.0f }, { ParamIds::bypass, 0.0f },
            { ParamIds::safeLimiterMode, 0.0f }, { ParamIds::safeLimiterMode, 2.0f },
            { ParamIds::dualMono, 1.0f }, { ParamIds::dualMono, 0.0f },
            { ParamIds::sidechainHpf, 120.0f }, { ParamIds::sidechainHpf, 120.2f }, { ParamIds::sidechainHpf, 3.0f },
            { ParamIds::sidechainHpf, 0.0f }, { ParamIds::ratio, 7.0f }, { ParamIds::mode, 1.0f },
            { ParamIds::evenSaturation, 60.0f }, { ParamIds::oddSaturation, 60.0f }, { ParamIds::mix, 0.5f },
        };

        for (const auto& [id, value] : changes)
        {
            setParameter (processor, id, value);

            for (int block = 0; block < 12; ++block)
                audio.process (block % 3 == 2 ? 64 : 512, block % 4 == 3 ? 1 : 2);
        }

        EXPECT_GT (audio.blocks, 400);
        EXPECT_EQ (audio.allocations, 0) << "heap calls during processBlock";
        EXPECT_EQ (audio.locksAndWaits, 0) << "lock or wait calls during processBlock";
    }

    TEST (RealtimeSafety, TheCounterSeesAllocationsAndLocksOnItsOwnThread)
    {
        if (! ScopedRealtimeCallCounter::isAvailable())
            GTEST_SKIP() << "the heap and thread functions belong to a sanitizer in this build";

        juce::CriticalSection lock;
        TestSupport::RealtimeCallCounts counts;
        {
            const ScopedRealtimeCallCounter counter;
            int* volatile block = new int[16]; // volatile: the compiler may not elide the pair
            delete[] block;
            void* volatile heap = std::malloc (64);
            std::free (heap);
            const juce::ScopedLock scopedLock (lock);
            counts = counter.counts();
        }

        EXPECT_EQ (counts.allocations, 2);
        EXPECT_EQ (counts.deallocations, 2);
        EXPECT_EQ (counts.locks, 1);
    }
}
