/*
 * Sends whole buffers through a complete processor and checks the audio path around the
 * compression: what the meters show, how long blocks are divided, and what bypass and mix do to
 * the samples. Settings are made before prepareToPlay, except where a test wants the fade that
 * follows a change while running. The audio is processed in place, so tests that compare with the
 * input keep a copy first. Gain reduction is read as a negative number of dB, so "less than" means
 * more reduction.
 */
#include "ProcessorHarness.h"

#include "processor/ParameterIds.h"

#include <gtest/gtest.h>

using namespace DspTest;

namespace
{
    // The gain must be above zero for a finite result; 0.25 gives about -12.04 dB.
    float toDb (float gain) { return 20.0f * std::log10 (gain); }

    TEST (AudioPath, BeforePrepareAudioPassesBitIdenticalAndOnlyMetersUpdate)
    {
        TorvelAudioProcessor processor;
        auto buffer = makeSine (2, 512, 0.5f);
        // A quarter of the level on the second channel, about 12 dB, sets the two meters apart, so
        // swapped channels would fail.
        buffer.applyGain (1, 0, 512, 0.25f);
        const auto original = buffer;
        const auto serialBefore = processor.getMeterSerial();

        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                ASSERT_EQ (buffer.getSample (ch, i), original.getSample (ch, i));

        // One block counts as one meter update even though nothing has been prepared.
        EXPECT_EQ (processor.getMeterSerial(), serialBefore + 1);
        EXPECT_FLOAT_EQ (processor.getOutputPeakDb (0), toDb (original.getMagnitude (0, 0, 512)));
        EXPECT_FLOAT_EQ (processor.getOutputPeakDb (1), toDb (original.getMagnitude (1, 0, 512)));
        EXPECT_EQ (processor.getGainReductionDb (0), 0.0f);
        EXPECT_EQ (processor.getGainReductionDb (1), 0.0f);
    }

    // 20000 samples run as 8192, 8192 and 3616, so the meter serial rises by three. The processor
    // is prepared for just 512, which shows that a longer host block is accepted.
    TEST (AudioPath, LongHostBlockRunsAsSubBlocksOf8192AndMetersShowTheLast)
    {
        TorvelAudioProcessor processor;
        setParameter (processor, ParamIds::mix, 0.0f); // output = dry, so the meter reads the input's peaks
        processor.prepareToPlay (sampleRate, 512);

        // The last sub-block starts at 16384: only its own peak (0.25) may reach the meter, not the
        // larger one a sample earlier.
        juce::AudioBuffer<float> buffer (2, 20000);
        buffer.clear();
        for (int ch = 0; ch < 2; ++ch)
        {
            // One peak for each sub-block, falling in size: sample 100 is in the first, 16383 is
            // the last of the second and 16384 the first of the third. A division off by one
            // sample, or a peak held over the whole block, would show 0.5 or 0.9.
            buffer.setSample (ch, 100, 0.9f);
            buffer.setSample (ch, 16383, 0.5f);
            buffer.setSample (ch, 16384, 0.25f);
        }

        const auto serialBefore = processor.getMeterSerial();
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);

        EXPECT_EQ (processor.getMeterSerial(), serialBefore + 3);
        EXPECT_NEAR (processor.getOutputPeakDb (0), toDb (0.25f), 1.0e-4);
        EXPECT_NEAR (processor.getOutputPeakDb (1), toDb (0.25f), 1.0e-4);
        // At a mix of zero the sample at the sub-block boundary must come through exactly, neither
        // lost nor altered.
        EXPECT_EQ (buffer.getSample (0, 16383), 0.5f);
    }

    TEST (AudioPath, SilenceShowsTheFloorAndNoReduction)
    {
        TorvelAudioProcessor processor;
        processor.prepareToPlay (sampleRate, 512);
        juce::AudioBuffer<float> buffer (2, 4096);
        buffer.clear();
        processInBlocks (processor, buffer, 512);

        for (int ch = 0; ch < 2; ++ch)
        {
            // The logarithm of a zero peak would be minus infinity; the meter has to show exactly
            // its floor instead.
            EXPECT_EQ (processor.getOutputPeakDb (ch), -100.0f);
            EXPECT_EQ (processor.getGainReductionDb (ch), 0.0f);
        }
    }

    TEST (AudioPath, MonoBlockShowsChannelZeroOnBothMeters)
    {
        TorvelAudioProcessor processor;
        // The layout is changed before prepareToPlay, so that preparation already sees one
        // channel.
        useMonoLayout (processor);
        setParameter (processor, ParamIds::threshold, -40.0f);
        processor.prepareToPlay (sampleRate, 512);

        auto buffer = makeSine (1, 4096, 0.7f);
        processInBlocks (processor, buffer, 512);

        // The lower bound makes the next check meaningful: without any reduction both channels
        // would read 0 and agree anyway. The buffer has no second channel, so that meter has to
        // repeat the first.
        EXPECT_LT (processor.getGainReductionDb (0), -3.0f);
        EXPECT_EQ (processor.getGainReductionDb (1), processor.getGainReductionDb (0));
        EXPECT_GT (processor.getOutputPeakDb (0), -40.0f);
        EXPECT_EQ (processor.getOutputPeakDb (1), processor.getOutputPeakDb (0));
    }

    TEST (AudioPath, BypassFadesOutThenLeavesAudioUntouchedAndReturnsWithFreshMemories)
    {
        TorvelAudioProcessor processor;
        setParameter (processor, ParamIds::threshold, -40.0f);
        processor.prepareToPlay (sampleRate, 512);

        auto warmUp = makeSine (2, 4800, 0.7f);
        processInBlocks (processor, warmUp, 480);
        // Kept as the yardstick for the end of the test, where the returning detector must show
        // clearly less than this.
        const auto settledReductionDb = processor.getGainReductionDb (0);
        ASSERT_LT (settledReductionDb, -6.0f);

        setParameter (processor, ParamIds::bypass, 1.0f);
        auto fade = makeSine (2, 960, 0.7f); // the 20 ms mix fade runs the chain
        // Two blocks of 480 cover the 960 samples of the fade, so the block after them is the
        // first one fully bypassed.
        processInBlocks (processor, fade, 480);

        auto bypassed = makeSine (2, 1024, 0.7f);
        const auto original = bypassed;
        processInBlocks (processor, bypassed, 512);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 1024; ++i)
                ASSERT_EQ (bypassed.getSample (ch, i), original.getSample (ch, i));

        EXPECT_EQ (processor.getGainReductionDb (0), 0.0f);
        // The meter shows the last block alone, so the expected peak is taken from samples 512 to
        // 1023.
        EXPECT_NEAR (processor.getOutputPeakDb (0), peakDb (original, 0, 512, 512), 1.0e-4);

        // Back on: the first block fades in from the dry signal, its detector starting from silence.
        setParameter (processor, ParamIds::bypass, 0.0f);
        // A block of 32 samples looks at the very start of the 960-sample fade, where the wet
        // share has reached about 3.3 % at most. A return without a fade could jump further than
        // the tolerance.
        auto first = makeSine (2, 32, 0.7f);
        const auto dryFirst = first;
        processInBlocks (processor, first, 32);
        for (int i = 0; i < 32; ++i) // the mix is at most 32/960 wet
            ASSERT_NEAR (first.getSample (0, i), dryFirst.getSample (0, i), 0.05f);
        // Higher means less reduction: from a settled -6 dB the reading must be above -3 dB. A
        // detector that had kept its memory would be back near the settled value at once.
        EXPECT_GT (processor.getGainReductionDb (0), settledReductionDb + 3.0f);
    }

    TEST (AudioPath, MixAtZeroStillRunsTheChainButOutputsTheDrySignal)
    {
        TorvelAudioProcessor processor;
        setParameter (processor, ParamIds::mix, 0.0f);
        setParameter (processor, ParamIds::threshold, -40.0f);
        processor.prepareToPlay (sampleRate, 512);

        auto buffer = makeSine (2, 4096, 0.7f);
        const auto original = buffer;
        processInBlocks (processor, buffer, 512);

        for (int i = 0; i < 4096; ++i)
            ASSERT_EQ (buffer.getSample (0, i), original.getSample (0, i));

        // The reduction is measured although no sample of the output shows it, which proves that
        // the chain was not skipped.
        EXPECT_LT (processor.getGainReductionDb (0), -3.0f);
    }
}
