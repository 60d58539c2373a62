/*
 * Keeps an audio thread processing blocks while the message thread loads, saves, copies, pastes
 * and resets presets and states, then checks that the audio thread made no heap, lock or wait
 * call. The two threads meet in an atomic block counter, which shows that audio went on during
 * each round, and in an atomic flag that ends the loop. The call counts are a plain member, so
 * they are read after the thread has been joined.
 */
#include "PresetTestSupport.h"

#include "processor/ParameterIds.h"
#include "support/RealtimeCallCounter.h"

#include <gtest/gtest.h>

#include <thread>

using namespace PresetTest;
using TestSupport::ScopedRealtimeCallCounter;

namespace
{
    /** Runs processBlock back to back on a thread of its own, as a host's audio thread does, counting
        every call it must never make. */
    class AudioThread
    {
    public:
        explicit AudioThread (TorvelAudioProcessor& p) : processor (p), thread ([this] { run(); }) {}

        ~AudioThread() { stop(); }

        void stop()
        {
            // Joining after the flag is cleared lets the current block finish and makes the plain
            // counts visible to the caller. A second call, such as the destructor's after the
            // test's own stop, finds the thread no longer joinable.
            running = false;

            if (thread.joinable())
                thread.join();
        }

        bool waitForBlocks (long count) const
        {
            return TestSupport::pumpMessagesUntil ([&] { return blocks.load() >= count; });
        }

        TestSupport::RealtimeCallCounts counts;
        std::atomic<long> blocks { 0 };

    private:
        void run()
        {
            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::MidiBuffer midi;
            float phase = 0.0f;
            // Counting starts after the buffer is allocated, and the counts are taken before it is
            // freed, so the test's own heap calls stay out of the result.
            const ScopedRealtimeCallCounter counter;

            while (running.load())
            {
                for (int i = 0; i < blockSize; ++i, phase += 0.03f)
                    for (int channel = 0; channel < 2; ++channel)
                        buffer.setSample (channel, i, 0.7f * std::sin (phase + (float) channel));

                processor.processBlock (buffer, midi);
                ++blocks;
            }

            counts = counter.counts();
        }

        static constexpr int blockSize = 256;
        TorvelAudioProcessor& processor;
        std::atomic<bool> running { true };
        // Declared last: members are initialised in this order, so run finds the flag, the counter
        // and the processor reference ready when the thread starts.
        std::thread thread;
    };

    class PresetFlowsRealtime : public PresetEditorTest {};
}

TEST_F (PresetFlowsRealtime, ProcessBlockNeverLocksAllocatesOrWaitsWhilePresetsLoadSaveAndStatesSwitch)
{
    if (! ScopedRealtimeCallCounter::isAvailable())
        GTEST_SKIP() << "the heap and thread functions belong to a sanitizer in this build";

    writePreset (root, "User/Take 1", { { ParamIds::threshold, -30.0 }, { ParamIds::mode, 1.0 } });
    open();
    auto& a = access();
    processor().prepareToPlay (48000.0, 256);

    AudioThread audio (processor());
    ASSERT_TRUE (audio.waitForBlocks (50));

    for (int round = 0; round < 6; ++round)
    {
        const auto startBlocks = audio.blocks.load();

        editor().handleCommandMessage (TorvelAudioProcessorEditor::cmdNextPreset);
        a.loadPreset ("User/Take 1");
        f->setRaw (ParamIds::attack, 5.0f + (float) round);
        a.saveUserPreset ("User/Saved " + juce::String (round));
        editor().buttonClicked (&a.stateBButton());
        editor().handleCommandMessage (TorvelAudioProcessorEditor::cmdCopyToOtherState);
        ASSERT_TRUE (a.copyStateToClipboard (1));
        editor().buttonClicked (&a.stateAButton());
        ASSERT_TRUE (a.pasteStateFromClipboard (0));
        ASSERT_TRUE (processor().resetStateToDefaults (1));

        // The editor's and the processor's polls run while the audio goes on.
        EditorFixture::settle (30);
        // Blocks run during the flows count too: a round that starts at 50 passes once 70 are
        // done.
        ASSERT_TRUE (audio.waitForBlocks (startBlocks + 20));
    }

    audio.stop();
    EXPECT_EQ (a.dialogCount(), 0) << "every flow succeeded";
    EXPECT_EQ (audio.counts.allocations + audio.counts.deallocations, 0) << "heap calls on the audio thread";
    EXPECT_EQ (audio.counts.locks, 0) << "locks on the audio thread";
    EXPECT_EQ (audio.counts.waits, 0) << "waits on the audio thread";
}
