/*
 * Runs A/B state operations on the test thread while a second thread automates parameters and
 * processes blocks, then checks that the dirty mask has settled. Both threads work on one
 * processor, and the helper thread is steered and observed through two atomics, a stop flag and a
 * block count. The helper must be stopped before the final masks are read, since otherwise new
 * automation could change them between the two readings.
 */
#include "StateTestSupport.h"
#include "processor/ParameterIds.h"
#include "support/MessagePump.h"

#include <random>
#include <thread>

namespace
{
    using namespace StateTest;

    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 256;
    constexpr int messageThreadRounds = 150;

    /** The host's audio thread: automates tracked parameters between blocks, as a host plays back
        automation, while processBlock runs. */
    class AutomatingAudioThread
    {
    public:
        explicit AutomatingAudioThread (TorvelAudioProcessor& p) : processor (p)
        {
            for (const auto* id : ParamIds::trackedParamIds)
                automated.push_back (processor.getParameters().getParameter (id));

            // Started last, because run reads the automated list without a lock; the list must not
            // change from here on.
            thread = std::thread ([this] { run(); });
        }

        // Joining here matters when a test leaves early: destroying a std::thread that is still
        // joinable ends the program. A second stop after an explicit one does nothing more.
        ~AutomatingAudioThread() { stop(); }

        void stop()
        {
            // The loop looks at the flag only between blocks, so a block in progress finishes
            // before join returns.
            running.store (false);

            if (thread.joinable())
                thread.join();
        }

        int blocks() const { return blocksProcessed.load(); }

    private:
        void run()
        {
            std::mt19937 random (7);
            std::uniform_real_distribution<float> value (0.0f, 1.0f);
            // The bounds are inclusive, hence the - 1; with an empty list it would wrap round to a
            // huge index.
            std::uniform_int_distribution<size_t> which (0, automated.size() - 1);
            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::MidiBuffer midi;

            while (running.load())
            {
                for (int i = 0; i < 4; ++i)
                    automated[which (random)]->setValueNotifyingHost (value (random));

                // The buffer is filled again for each block because processBlock works in place
                // and may have overwritten it.
                for (int channel = 0; channel < 2; ++channel)
                    for (int s = 0; s < blockSize; ++s)
                        buffer.setSample (channel, s, 0.25f * std::sin ((float) s * 0.05f));

                processor.processBlock (buffer, midi);
                blocksProcessed.fetch_add (1);
            }
        }

        TorvelAudioProcessor& processor;
        std::vector<juce::RangedAudioParameter*> automated;
        std::atomic<bool> running { true };
        std::atomic<int> blocksProcessed { 0 };
        std::thread thread;
    };

    TEST (StateConcurrency, StateOperationsRaceHostAutomationWithoutLeavingAStaleMask)
    {
        TorvelAudioProcessor processor;
        processor.prepareToPlay (sampleRate, blockSize);
        ChangeCounter editor (processor);

        {
            AutomatingAudioThread audio (processor);
            // Declared outside the loop so that the chunk written in case 4 is still there for
            // case 5 one round later.
            juce::MemoryBlock chunk;
            std::vector<float> baseline;

            for (int round = 0; round < messageThreadRounds; ++round)
            {
                switch (round % 8)
                {
                    case 0: processor.selectStateB(); break;
                    case 1: processor.selectStateA(); break;
                    case 2: processor.copyState (round % 3 == 0 ? 0 : 1, round % 3 == 0 ? 1 : 0); break;
                    case 3: processor.resetStateToDefaults (round % 2); break;
                    case 4: processor.getStateInformation (chunk); break;
                    case 5: restore (processor, chunk); break;
                    case 6: processor.setCurrentPresetRef ("User/Race"); break;
                    default:
                        // Picks the state that is not current: with A active this is 1 - 0 = 1,
                        // with B active 1 - 1 = 0.
                        processor.ensureBaseline (1 - (processor.isStateAActive() ? 0 : 1));
                        processor.getStateBaseline (round % 2, baseline);
                        break;
                }

                TestSupport::pumpMessages (2);
            }

            // Has to come before stop, as the block count no longer grows afterwards.
            EXPECT_TRUE (TestSupport::pumpMessagesUntil ([&] { return audio.blocks() > 100; }));
            audio.stop();
        }

        // Let the poller serve the last requests, then a fresh recompute must find nothing to correct.
        TestSupport::pumpMessages (80);
        const auto slot = processor.isStateAActive() ? 0 : 1;
        const auto mask = processor.getStateModel().getDirtyMask (slot);
        const auto flag = processor.isStateDirty (slot);

        // The recompute may overwrite mask and flag, which is why both were copied first.
        processor.getStateModel().recomputeDirtyMask (slot);

        EXPECT_EQ (processor.getStateModel().getDirtyMask (slot), mask);
        EXPECT_EQ (processor.isStateDirty (slot), flag);
        EXPECT_EQ (flag, mask != 0);
        // Only a lower bound is possible, since a ChangeBroadcaster may merge several changes into
        // one callback.
        EXPECT_GT (editor.count, 0);
    }
}
