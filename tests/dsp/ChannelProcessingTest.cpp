/*
 * Runs complete processors on sine input and checks the levels that leave the channel: plain gain
 * staging with the colour stages off, the limiter's ceiling, its fade when switched off, and
 * recovery from unusable samples. One test checks the glow saturator's percentage map directly.
 * Expected values come from a small reference chain, from fixed levels or from a second processor
 * fed with clean input. Measurements mostly skip the start of a buffer, so that filters and
 * detectors have settled first.
 */
#include "ProcessorHarness.h"

#include "dsp/GlowSaturator.h"
#include "processor/ParameterIds.h"

#include <gtest/gtest.h>

#include <limits>

using namespace DspTest;

namespace
{
    /** Every colour stage off, no limiter, full mix: only drift, gains, pad and DC high-pass remain. */
    void switchColourOff (TorvelAudioProcessor& processor)
    {
        // Call this before prepareToPlay, as its user does, so the processor starts with these
        // stages off instead of changing them while audio runs.
        setParameter (processor, ParamIds::inputTrafo, 0.0f);
        setParameter (processor, ParamIds::outputTrafo, 0.0f);
        setParameter (processor, ParamIds::mode, 0.0f);
        setParameter (processor, ParamIds::safeLimiterMode, 0.0f);
    }

    TEST (ChannelProcessing, WithColourOffTheChainIsGainsPadAndDcHighPass)
    {
        struct Case { float inputGainDb, outputGainDb; };

        // Gains of both signs, alone and combined: -6 dB in and 12 dB out add up to 6 dB, and with
        // the pad this is a factor of about 1.41.
        for (const auto& c : { Case { 0.0f, 0.0f }, Case { 6.0f, 0.0f }, Case { -6.0f, 12.0f }, Case { 0.0f, -20.0f } })
        {
            TorvelAudioProcessor processor;
            switchColourOff (processor);
            setParameter (processor, ParamIds::inputGain, c.inputGainDb);
            setParameter (processor, ParamIds::outputGain, c.outputGainDb);
            processor.prepareToPlay (sampleRate, 512);

            auto buffer = makeSine (2, 24000, 0.03f, 440.0f); // -30 dBFS, far below the threshold
            const auto input = buffer;
            processInBlocks (processor, buffer, 512);

            // The reference: gains and the uncompensated -3 dB pad through the same 15 Hz high-pass.
            const auto gain = juce::Decibels::decibelsToGain (c.inputGainDb + c.outputGainDb) * 0.70794576f;
            // The filter starts from silence and runs over the samples in order, like the one in
            // the chain. One channel is enough, since only channel 0 is compared.
            juce::dsp::IIR::Filter<float> dcBlocker (juce::dsp::IIR::Coefficients<float>::makeHighPass (sampleRate, 15.0f, 0.707f));
            juce::AudioBuffer<float> expected (1, 24000);

            for (int i = 0; i < 24000; ++i)
                expected.setSample (0, i, dcBlocker.processSample (input.getSample (0, i) * gain));

            // Cycle by cycle the level matches but for the drift, which wanders by at most 0.5 %.
            constexpr int cycle = 109;
            // At 48 kHz a cycle of 440 Hz lasts about 109.09 samples, so 109 cover one cycle and
            // the level is hardly affected by where it starts. The first 4800 samples are left out
            // for settling, and a last incomplete cycle is dropped. The tolerance of 0.55 % is the
            // drift's 0.5 % and a small margin.
            for (int start = 4800; start + cycle <= 24000; start += cycle)
                ASSERT_NEAR (rmsOf (buffer, 0, start, cycle) / rmsOf (expected, 0, start, cycle), 1.0f, 0.0055f)
                    << "in " << c.inputGainDb << " dB, out " << c.outputGainDb << " dB, from sample " << start;

            // Confirms that the signal stayed below the threshold; any reduction would have
            // spoiled the level comparison.
            EXPECT_EQ (processor.getGainReductionDb (0), 0.0f);
        }
    }

    TEST (ChannelProcessing, SafeLimiterHoldsItsCeilingAndVintageIsThreeDbBelowIt)
    {
        struct Case { const char* name; float limiterMode; bool vintage; float expectedPeak; };
        // The ceiling 0.9988494 is 0.01 dB below full scale. With Vintage the expected peak is
        // about 0.70713, which means that the 3 dB pad acts after the limiter: ahead of it, a
        // signal this loud would still be limited to the full ceiling.
        const Case cases[] {
            { "Safe", 1.0f, false, 0.9988494f },
            { "Aggro", 2.0f, false, 0.9988494f },
            { "Safe, Vintage", 1.0f, true, 0.9988494f * 0.70794576f },
            { "Aggro, Vintage", 2.0f, true, 0.9988494f * 0.70794576f },
        };

        for (const auto& c : cases)
        {
            TorvelAudioProcessor processor;
            setParameter (processor, ParamIds::safeLimiterMode, c.limiterMode);
            setParameter (processor, ParamIds::mode, c.vintage ? 1.0f : 0.0f);
            // 12 dB is a factor of about 3.98, so the peaks of 2.0 would reach nearly 8 without a
            // limiter, and about 5.6 even with the pad.
            setParameter (processor, ParamIds::outputGain, 12.0f);
            setParameter (processor, ParamIds::threshold, 0.0f);
            setParameter (processor, ParamIds::ratio, 0.0f);
            processor.prepareToPlay (sampleRate, 512);

            auto buffer = makeSine (2, 9600, 2.0f, 100.0f); // peaks of 2.0
            processInBlocks (processor, buffer, 512);

            // The tolerance works in both directions: the peak may not pass the ceiling and also
            // has to reach it. The second half of the buffer is measured, after the limiter has
            // settled.
            for (int ch = 0; ch < 2; ++ch)
                EXPECT_NEAR (buffer.getMagnitude (ch, 4800, 4800), c.expectedPeak, 1.0e-5f) << c.name;
        }
    }

    TEST (ChannelProcessing, NothingIsLimitedOnceTheLimiterHasFadedOutAfterOff)
    {
        TorvelAudioProcessor processor;
        setParameter (processor, ParamIds::outputGain, 12.0f);
        setParameter (processor, ParamIds::threshold, 0.0f);
        setParameter (processor, ParamIds::ratio, 0.0f);
        processor.prepareToPlay (sampleRate, 512);

        auto limited = makeSine (2, 4800, 2.0f, 100.0f);
        processInBlocks (processor, limited, 512);
        // The limiter mode has not been set here, so this also shows that the default limits. The
        // whole buffer is measured, its first samples included, so no overshoot at the start is
        // let through.
        ASSERT_LE (limited.getMagnitude (0, 0, 4800), 0.9988494f + 1.0e-6f);

        setParameter (processor, ParamIds::safeLimiterMode, 0.0f);
        // 1536 samples are 32 ms at 48 kHz, in three blocks of 512. Their level is not checked,
        // because the limiter is still partly mixed in.
        auto fade = makeSine (2, 1536, 2.0f, 100.0f); // longer than the 20 ms fade
        processInBlocks (processor, fade, 512);

        auto free = makeSine (2, 4800, 2.0f, 100.0f);
        processInBlocks (processor, free, 512);
        // Well above the ceiling of about 1.0, so a limiter left partly active would fail.
        EXPECT_GT (free.getMagnitude (0, 0, 4800), 1.5f);
    }

    TEST (ChannelProcessing, GlowTargetsFollowItsMap)
    {
        struct Case { float percent, target; };

        // The map has two halves that meet at 50 % and 0.3. At 25 % the lower one is half way: 0.5
        // to the power 1.85, times 0.3, is about 0.083. At 75 % the upper one gives 0.3 + 0.7 *
        // 0.616, about 0.731. The values -5 and 150 check that input outside the range is held at
        // the ends.
        for (const auto& c : { Case { 0.0f, 0.0f }, Case { -5.0f, 0.0f }, Case { 25.0f, 0.3f * std::pow (0.5f, 1.85f) },
                               Case { 50.0f, 0.3f }, Case { 75.0f, 0.3f + 0.7f * std::pow (0.5f, 0.7f) },
                               Case { 100.0f, 1.0f }, Case { 150.0f, 1.0f } })
            EXPECT_NEAR (GlowSaturator::targetForPercent (c.percent), c.target, 1.0e-6) << c.percent << " %";
    }

    TEST (ChannelProcessing, NonFiniteAndDenormalInputNeverReachesTheOutputOrStallsTheDetector)
    {
        // The largest float is a real (absurd) level: the filters ring with it for a long while,
        // so only its finiteness and the detector are checked.
        struct Case { const char* name; float value; bool outputRecovers; };
        // The denormal lies below the smallest normal float, about 1.18e-38: it is finite, but can
        // slow down or stall recursive filters.
        const Case cases[] {
            { "NaN", std::numeric_limits<float>::quiet_NaN(), true },
            { "+infinity", std::numeric_limits<float>::infinity(), true },
            { "-infinity", -std::numeric_limits<float>::infinity(), true },
            { "denormal", 1.0e-41f, true },
            { "largest float", std::numeric_limits<float>::max(), false },
        };

        for (const auto& c : cases)
        {
            // Every stage engaged, so that every filter and memory sees the bad samples.
            TorvelAudioProcessor processor, reference;
            // Both processors get the same settings, so a difference between them can come only
            // from their input.
            for (auto* p : { &processor, &reference })
            {
                setParameter (*p, ParamIds::threshold, -30.0f);
                setParameter (*p, ParamIds::mode, 1.0f);
                setParameter (*p, ParamIds::evenSaturation, 60.0f);
                setParameter (*p, ParamIds::oddSaturation, 60.0f);
                setParameter (*p, ParamIds::sidechainHpf, 91.0f);
                setParameter (*p, ParamIds::sidechainLpf, 1.0f);
                // Half of the dry signal reaches the output, so bad samples are expected there
                // while they last. Outside that stretch they may no longer show.
                setParameter (*p, ParamIds::mix, 0.5f);
                p->prepareToPlay (sampleRate, 512);
            }

            auto buffer = makeSine (2, 48000, 0.5f, 300.0f);
            auto clean = buffer;

            // One sample in seven is replaced between 9600 and 12000, and channel 1 is hit three
            // samples after channel 0, so the two are never bad at the same moment. The reference
            // has zeros in those places, which keeps the rest of the two signals identical.
            for (int i = 9600; i < 12000; i += 7)
            {
                buffer.setSample (0, i, c.value);
                buffer.setSample (1, i + 3, c.value);
                clean.setSample (0, i, 0.0f);
                clean.setSample (1, i + 3, 0.0f);
            }

            juce::MidiBuffer midi;
            for (int start = 0; start < 48000; start += 480)
            {
                // These buffers are windows onto the long ones, not copies, so the processed
                // samples land in buffer and clean for the checks further down. Blocks of 480 are
                // also shorter than the prepared 512.
                juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, start, 480);
                juce::AudioBuffer<float> cleanBlock (clean.getArrayOfWritePointers(), 2, start, 480);
                processor.processBlock (block, midi);
                reference.processBlock (cleanBlock, midi);

                for (int ch = 0; ch < 2; ++ch)
                {
                    // Checked after each block, those with the bad samples included: blocks 20 to
                    // 24 hold them, and the meters must stay finite even there.
                    ASSERT_TRUE (std::isfinite (processor.getOutputPeakDb (ch))) << c.name;
                    ASSERT_TRUE (std::isfinite (processor.getGainReductionDb (ch))) << c.name;
                }
            }

            // The last bad sample is at 11997; checking resumes at 12100, a little after it.
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 48000; ++i)
                    if (i < 9600 || i >= 12100) // outside the bad stretch, where the dry half of the mix carries them
                        ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i))) << c.name << ", sample " << i;

            // Long after the bad stretch the detector works as it does on clean input.
            EXPECT_LT (reference.getGainReductionDb (0), -6.0f);
            // The meters now show the final block, 36000 samples or 750 ms after the stretch
            // ended. The reference was just required to reduce by more than 6 dB, so two detectors
            // standing still at 0 could not pass as equal.
            EXPECT_NEAR (processor.getGainReductionDb (0), reference.getGainReductionDb (0), 0.2f) << c.name;
            EXPECT_NEAR (processor.getGainReductionDb (1), reference.getGainReductionDb (1), 0.2f) << c.name;
            // Compares peaks over the last 8000 samples. The largest float is left out, as its
            // ringing would still raise the level there.
            if (c.outputRecovers)
                EXPECT_NEAR (buffer.getMagnitude (0, 40000, 8000), clean.getMagnitude (0, 40000, 8000), 0.02f) << c.name;
        }
    }
}
