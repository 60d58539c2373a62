// Instances of the loaded library: parameters by id, processing, "Master Bypass", block growth and the
// state chunk, all through the library's C interface.
#include "AaxHost.h"
#include "HostedAaxInstance.h"
#include "TestSignal.h"
#include "support/RealtimeCallCounter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr const char* masterBypassId = "MasterBypassID";

    // The whole vector is compared in order, so adding, removing or moving a parameter in the
    // processor's layout needs the same edit here. Master bypass stays out because the chunk test
    // walks this list and expects that one parameter not to travel with the state.
    const std::vector<std::string> layoutIds {
        "Bypass", "inputGain", "outputGain", "Attack", "Release", "ratio", "threshold", "SafeLimiterMode",
        "kneeType", "DualMono", "ReleaseShape", "MOD", "HPF_SC", "LPF_SC", "Mix", "EvenSaturation",
        "OddSaturation", "TRAFO1", "TRAFO2"
    };

    // Keeps the samples while changing the channel count: the third argument of setSize preserves
    // the existing content, so a mono request still holds the first channel's signal.
    juce::AudioBuffer<float> testSignal (int numChannels, double seconds = 0.5)
    {
        auto signal = makeTestSignal (sampleRate, seconds);
        signal.setSize (numChannels, signal.getNumSamples(), true);
        return signal;
    }

    // An empty buffer counts as finite, so this check alone does not show that any audio came
    // back; the callers pair it with level or length checks.
    bool isFinite (const juce::AudioBuffer<float>& audio)
    {
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            for (int i = 0; i < audio.getNumSamples(); ++i)
                if (! std::isfinite (audio.getSample (ch, i)))
                    return false;

        return true;
    }

    // Compares bits, not values: 0.0 and -0.0 differ, and the smallest rounding in a pass-through
    // path is enough to fail.
    bool isIdentical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        // The shapes must agree first, because memcmp takes its length from the first buffer and
        // would read past the end of a shorter second one.
        if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
            return false;

        for (int ch = 0; ch < a.getNumChannels(); ++ch)
            if (std::memcmp (a.getReadPointer (ch), b.getReadPointer (ch), sizeof (float) * (size_t) a.getNumSamples()) != 0)
                return false;

        return true;
    }

    // Gives each test its own loaded host and one live instance. Ordinary calls go through the
    // HostedAaxInstance wrapper, which is made from the host's description; api() reaches the C
    // function table below it for arguments the tests need to pass raw, such as bad indices, null
    // handles or unequal channel counts.
    class AaxInstanceTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The order matters: the description is read only after loading and registration have
            // succeeded. A fatal failure here keeps the test body from running, so the tests can
            // use the instance without checking it.
            ASSERT_TRUE (host.isLoaded()) << host.getError();
            ASSERT_TRUE (host.startAndRegister()) << host.getError();
            instance = std::make_unique<HostedAaxInstance> (host.getDescription());
            ASSERT_TRUE (instance->isValid());
        }

        void TearDown() override
        {
            // The instance was made from the host's description, so it goes while the host still
            // exists. This also holds after a failed SetUp, where the pointer is still null and
            // the reset does nothing.
            instance.reset();
        }

        // Dereferences a pointer in the description, so it may only be called once SetUp has
        // registered the library.
        const OstAaxInstanceInterface& api() const { return *host.getDescription().instances; }

        AaxHost host;
        std::unique_ptr<HostedAaxInstance> instance;
    };

    //==============================================================================
    TEST_F (AaxInstanceTest, ParametersAreTheProcessorsByStringIdInLayoutOrderThenMasterBypass)
    {
        auto expected = layoutIds;
        expected.push_back (masterBypassId);
        EXPECT_EQ (instance->parameterIds(), expected);
        // With 19 layout ids and the bypass there are 20 valid indices, 0 to 19. Index 20 is the
        // first one past the end, and both it and -1 must give null.
        EXPECT_EQ (api().getParameterId (instance->handle(), (int32_t) expected.size()), nullptr);
        EXPECT_EQ (api().getParameterId (instance->handle(), -1), nullptr);
        EXPECT_EQ (instance->value (masterBypassId), 0.0);
    }

    TEST_F (AaxInstanceTest, ParameterValuesAreSetAndReadByIdAndClampedToTheNormalisedRange)
    {
        struct Case
        {
            const char* id;
            double set;
            double read;
        };

        // The pairs differ only where the input is out of range: 1.5 reads back as 1.0 and -2.0 as
        // 0.0. Such values are still accepted with ostAaxOk, so a caller learns of the clamping
        // only by reading the value.
        const Case cases[] {
            { "inputGain", 0.75, 0.75 },
            { "Mix", 0.25, 0.25 },
            { "ratio", 1.0, 1.0 },
            { "MOD", 1.0, 1.0 },
            { "Bypass", 1.0, 1.0 },
            { "threshold", 1.5, 1.0 },
            { "outputGain", -2.0, 0.0 },
            { masterBypassId, 1.0, 1.0 },
        };

        for (const auto& c : cases)
        {
            EXPECT_EQ (instance->set (c.id, c.set), ostAaxOk) << c.id;
            EXPECT_NEAR (instance->value (c.id), c.read, 1.0e-6) << c.id;
        }

        EXPECT_EQ (instance->set ("NoSuchParameter", 0.5), ostAaxUnknownParameter);
        // Differs from a real id only in the case of one letter, so the lookup has to be
        // case-sensitive.
        EXPECT_EQ (instance->set ("inputgain", 0.5), ostAaxUnknownParameter);
        EXPECT_TRUE (std::isnan (instance->value ("NoSuchParameter")));
        // NaN has no nearest value in the range, so it is refused instead of clamped, and the 0.25
        // set from the table above must survive the attempt.
        EXPECT_EQ (instance->set ("Mix", std::nan ("")), ostAaxInvalidArgument);
        EXPECT_NEAR (instance->value ("Mix"), 0.25, 1.0e-6);
        // A null id is answered like an unknown name, not as an invalid argument.
        EXPECT_EQ (api().setParameterValue (instance->handle(), nullptr, 0.5), ostAaxUnknownParameter);
    }

    TEST_F (AaxInstanceTest, OutputGainSetByIdLowersTheProcessedLevel)
    {
        ASSERT_EQ (instance->initialise (2, sampleRate, blockSize), ostAaxOk);
        const auto input = testSignal (2, 1.0);

        // The reference level is taken from the same instance before the gain changes, so the
        // other settings are equal in both renders.
        const auto atUnity = instance->process (input, blockSize);
        ASSERT_EQ (instance->set ("outputGain", 0.0), ostAaxOk); // -30 dB
        const auto lowered = instance->process (input, blockSize);

        ASSERT_GT (atUnity.getNumSamples(), 0);
        ASSERT_GT (lowered.getNumSamples(), 0);
        // How much of the 30 dB shows depends on the stages after the gain; that it shows is what counts.
        EXPECT_GT (measureLevels (atUnity).rmsDb - measureLevels (lowered).rmsDb, 6.0f);
    }

    //==============================================================================
    TEST_F (AaxInstanceTest, MonoAndStereoAudioIsProcessedInPlaceAndIntoSeparateOutputs)
    {
        // One instance is initialised for mono and then again for stereo, which also covers a
        // change of channel count without creating a new instance.
        for (const auto channels : { 1, 2 })
        {
            ASSERT_EQ (instance->initialise (channels, sampleRate, blockSize), ostAaxOk) << channels;
            const auto input = testSignal (channels);

            const auto separate = instance->process (input, blockSize);
            ASSERT_EQ (separate.getNumChannels(), channels);
            EXPECT_TRUE (isFinite (separate)) << channels;
            // The lower bound catches silence or a nearly lost signal while leaving 20 dB for gain
            // reduction; the peak bound below catches runaway output.
            EXPECT_GT (measureLevels (separate).rmsDb, measureLevels (input).rmsDb - 20.0f) << channels;
            EXPECT_LT (measureLevels (separate).peakDb, 6.0f) << channels;

            // A copy is needed because processing overwrites it, and the untouched input is still
            // the reference for the level check.
            auto inPlace = input;
            // The last block may be short: 0.5 s at 48 kHz is 24000 samples, which makes 46 full
            // blocks and one of 448.
            for (int start = 0; start < inPlace.getNumSamples(); start += blockSize)
                ASSERT_EQ (instance->processBlock (inPlace, inPlace, start, juce::jmin (blockSize, inPlace.getNumSamples() - start)),
                           ostAaxOk);

            EXPECT_TRUE (isFinite (inPlace)) << channels;
            EXPECT_GT (measureLevels (inPlace).rmsDb, measureLevels (input).rmsDb - 20.0f) << channels;
        }
    }

    TEST_F (AaxInstanceTest, MasterBypassPassesTheInputThroughUnchanged)
    {
        ASSERT_EQ (instance->initialise (2, sampleRate, blockSize), ostAaxOk);
        // With the output gain at its minimum, processing has to change the signal, so an
        // identical result later can only come from the bypass.
        ASSERT_EQ (instance->set ("outputGain", 0.0), ostAaxOk);
        const auto input = testSignal (2);

        EXPECT_FALSE (isIdentical (instance->process (input, blockSize), input));

        ASSERT_EQ (instance->set (masterBypassId, 1.0), ostAaxOk);
        EXPECT_TRUE (isIdentical (instance->process (input, blockSize), input));

        // Switching the bypass off again must bring the processing back, with the gain set earlier
        // still in force.
        ASSERT_EQ (instance->set (masterBypassId, 0.0), ostAaxOk);
        EXPECT_FALSE (isIdentical (instance->process (input, blockSize), input));
    }

    TEST_F (AaxInstanceTest, BlocksLongerThanThePreparedMaximumAreProcessedWhole)
    {
        // Prepared for only 64 samples, so three of the four lengths below exceed the maximum,
        // 20000 by more than 300 times. The final 1024 checks that a smaller block still works
        // after the largest one.
        ASSERT_EQ (instance->initialise (2, sampleRate, 64), ostAaxOk);
        const auto input = testSignal (2);

        for (const auto length : { 64, 4096, 20000, 1024 })
        {
            const auto output = instance->process (input, length);
            ASSERT_EQ (output.getNumSamples(), input.getNumSamples()) << length;
            EXPECT_TRUE (isFinite (output)) << length;
            EXPECT_GT (measureLevels (output).rmsDb, measureLevels (input).rmsDb - 20.0f) << length;
        }

        // The bypass path must cope with long blocks too: one second is 48000 samples, handed over
        // as a single block 750 times the prepared maximum, and every bit must match.
        ASSERT_EQ (instance->set (masterBypassId, 1.0), ostAaxOk);
        const auto longer = testSignal (2, 1.0);
        EXPECT_TRUE (isIdentical (instance->process (longer, longer.getNumSamples()), longer));
    }

    TEST_F (AaxInstanceTest, ProcessingWithinThePreparedMaximumNeitherAllocatesNorLocks)
    {
        // Without the interposed functions the counts could prove nothing, so the test is skipped
        // instead of passing for the wrong reason.
        if (! TestSupport::ScopedRealtimeCallCounter::isAvailable())
            GTEST_SKIP() << "The heap and lock functions are not interposed in this build";

        for (const auto channels : { 1, 2 })
        {
            ASSERT_EQ (instance->initialise (channels, sampleRate, blockSize), ostAaxOk);
            auto input = testSignal (channels, 0.1);
            juce::AudioBuffer<float> output (channels, input.getNumSamples());

            for (const auto bypass : { 0.0, 1.0 })
            {
                ASSERT_EQ (instance->set (masterBypassId, bypass), ostAaxOk);
                // One block runs uncounted after the bypass change, so the measurement covers
                // steady processing and not the first block with a new setting.
                ASSERT_EQ (instance->processBlock (input, output, 0, blockSize), ostAaxOk);

                TestSupport::RealtimeCallCounts counts;
                {
                    // The inner scope limits counting to the processing calls. The counts are
                    // copied out before it closes, and the assertion with its message text, which
                    // may allocate, comes afterwards.
                    const TestSupport::ScopedRealtimeCallCounter counter;

                    // Only full blocks are counted: 0.1 s is 4800 samples, so nine blocks of 512
                    // run and the remaining 192 samples are left out.
                    for (int start = 0; start + blockSize <= input.getNumSamples(); start += blockSize)
                        instance->processBlock (input, output, start, blockSize);

                    counts = counter.counts();
                }

                EXPECT_EQ (counts.total(), 0) << channels << " channels, bypass " << bypass
                                              << ": allocations " << counts.allocations << ", frees " << counts.deallocations
                                              << ", locks " << counts.locks << ", waits " << counts.waits;
            }
        }
    }

    TEST_F (AaxInstanceTest, UnusableSetUpsAndBlocksAreRefusedWithoutTouchingTheOutputs)
    {
        juce::AudioBuffer<float> input (2, 256), output (2, 256);
        input.clear();
        output.clear();
        // A marker in the output: the input is silent, so a call that processed or cleared the
        // buffer would be expected to overwrite it. It is checked again after all refusals.
        output.setSample (0, 0, 0.5f);

        EXPECT_EQ (instance->processBlock (input, output, 0, 256), ostAaxNotInitialised);
        EXPECT_EQ (output.getSample (0, 0), 0.5f);

        struct SetUp
        {
            int ins, outs;
            double rate;
            int maxBlock;
        };

        // Each row spoils one aspect of a valid set-up: unequal channel counts, three channels,
        // none, a rate of zero or NaN, or an empty maximum block.
        const SetUp refused[] {
            { 1, 2, sampleRate, blockSize }, { 2, 1, sampleRate, blockSize }, { 3, 3, sampleRate, blockSize },
            { 0, 0, sampleRate, blockSize }, { 2, 2, 0.0, blockSize }, { 2, 2, std::nan (""), blockSize },
            { 2, 2, sampleRate, 0 },
        };

        // Goes to the function table because the wrapper's initialise takes a single channel count
        // and cannot express 1 in, 2 out.
        for (const auto& s : refused)
            EXPECT_EQ (api().initialise (instance->handle(), s.ins, s.outs, s.rate, s.maxBlock), ostAaxRefused)
                << s.ins << " in, " << s.outs << " out, " << s.rate << " Hz, " << s.maxBlock;

        // Seven refused set-ups must leave exactly seven reports, so the processing call refused
        // earlier must not have added one.
        EXPECT_EQ (host.getReports().size(), std::size (refused));
        // A refused set-up must not leave the instance half prepared; processing is still turned
        // away.
        EXPECT_EQ (instance->processBlock (input, output, 0, 256), ostAaxNotInitialised);

        // A valid set-up comes first so that the refusals below are due to the context and not to
        // a missing initialise.
        ASSERT_EQ (instance->initialise (2, sampleRate, blockSize), ostAaxOk);
        const auto procedure = host.getDescription().components[1].processNative;
        const float* inputs[] { input.getReadPointer (0), input.getReadPointer (1) };
        float* outputs[] { output.getWritePointer (0), output.getWritePointer (1) };
        float* partialOutputs[] { output.getWritePointer (0), nullptr };

        // Every context lacks one thing: the instance, the input array, the output array, one
        // channel of the outputs, or a positive length.
        const OstAaxProcessContext incomplete[] {
            { nullptr, inputs, outputs, 256 },
            { instance->handle(), nullptr, outputs, 256 },
            { instance->handle(), inputs, nullptr, 256 },
            { instance->handle(), inputs, partialOutputs, 256 },
            { instance->handle(), inputs, outputs, 0 },
            { instance->handle(), inputs, outputs, -1 },
        };

        EXPECT_EQ (procedure (nullptr), ostAaxInvalidArgument);

        // The pointer difference prints the index of the failing context.
        for (const auto& context : incomplete)
            EXPECT_EQ (procedure (&context), ostAaxInvalidArgument) << (&context - incomplete);

        EXPECT_EQ (output.getSample (0, 0), 0.5f);
    }

    //==============================================================================
    TEST_F (AaxInstanceTest, ChunkIsTheProcessorsStateAndRestoresItsParametersIntoAnotherInstance)
    {
        const std::pair<const char*, double> changes[] {
            { "inputGain", 0.75 }, { "ratio", 1.0 }, { "Mix", 0.25 }, { "MOD", 1.0 }, { "Bypass", 1.0 }
        };

        for (const auto& [id, value] : changes)
            ASSERT_EQ (instance->set (id, value), ostAaxOk) << id;

        // Set to 1.0 so that the final check means something: had the chunk carried this value,
        // the restored instance would read 1.0 instead of 0.0.
        ASSERT_EQ (instance->set (masterBypassId, 1.0), ostAaxOk);
        const auto chunk = instance->saveChunk();
        ASSERT_FALSE (chunk.isEmpty());

        // getXmlFromBinary returns null unless the data has JUCE's binary XML header, so this also
        // fixes the format of the chunk.
        const auto xml = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getTagName(), "TorvelState");

        HostedAaxInstance restored (host.getDescription());
        ASSERT_EQ (restored.restoreChunk (chunk), ostAaxOk);

        // All 19 values are compared, not just the five changed ones, and against the source
        // instance, so a restore that disturbs a default also fails.
        for (const auto& id : layoutIds)
            EXPECT_NEAR (restored.value (id), instance->value (id), 1.0e-6) << id;

        // The host keeps "Master Bypass" with its other parameters; the chunk is the processor's alone.
        EXPECT_EQ (restored.value (masterBypassId), 0.0);
    }

    TEST_F (AaxInstanceTest, ChunkCallsRefuseOtherChunkIdsShortBuffersAndMissingArguments)
    {
        constexpr OstAaxTypeId otherChunk = 0x4f535452;
        uint32_t size = 0;
        EXPECT_EQ (api().getChunkSize (instance->handle(), otherChunk, &size), ostAaxUnknownChunk);
        // The data and size are valid here, which leaves the id as the only reason to refuse.
        EXPECT_EQ (api().setChunk (instance->handle(), otherChunk, "x", 1), ostAaxUnknownChunk);
        EXPECT_EQ (api().getChunkSize (instance->handle(), OST_AAX_STATE_CHUNK_ID, nullptr), ostAaxInvalidArgument);
        EXPECT_EQ (api().setChunk (instance->handle(), OST_AAX_STATE_CHUNK_ID, nullptr, 4), ostAaxInvalidArgument);
        EXPECT_EQ (api().getChunkSize (nullptr, OST_AAX_STATE_CHUNK_ID, &size), ostAaxInvalidArgument);

        ASSERT_EQ (api().getChunkSize (instance->handle(), OST_AAX_STATE_CHUNK_ID, &size), ostAaxOk);
        // The buffer below is one byte shorter than the chunk and must still hold at least one
        // byte.
        ASSERT_GT (size, 1u);

        juce::MemoryBlock tooSmall (size - 1);
        uint32_t needed = 0;
        EXPECT_EQ (api().getChunk (instance->handle(), OST_AAX_STATE_CHUNK_ID, tooSmall.getData(), size - 1, &needed),
                   ostAaxBufferTooSmall);
        // The refusal also reports the full size, so a caller can allocate that much and ask
        // again.
        EXPECT_EQ (needed, size);
    }

    TEST_F (AaxInstanceTest, DamagedChunksLeaveTheParametersAsTheyWere)
    {
        ASSERT_EQ (instance->set ("inputGain", 0.75), ostAaxOk);
        ASSERT_EQ (instance->set ("ratio", 0.0), ostAaxOk);
        const auto good = instance->saveChunk();
        // Guarantees that the 8-byte piece and the half below are both real truncations, the half
        // being at least 8 bytes long.
        ASSERT_GT (good.getSize(), 16u);

        juce::MemoryBlock noise (256);
        // The fixed seed gives the same noise on every run, so a failure can be repeated.
        juce::Random random (6);
        for (size_t i = 0; i < noise.getSize(); ++i)
            noise[i] = (char) random.nextInt (256);

        const juce::MemoryBlock damaged[] {
            {}, noise, juce::MemoryBlock (good.getData(), good.getSize() / 2), juce::MemoryBlock (good.getData(), 8)
        };

        for (const auto& chunk : damaged)
        {
            // Unreadable data is still answered with ostAaxOk, so the result code cannot show
            // whether anything was restored; only the parameter values can.
            EXPECT_EQ (instance->restoreChunk (chunk), ostAaxOk) << chunk.getSize();
            EXPECT_NEAR (instance->value ("inputGain"), 0.75, 1.0e-6) << chunk.getSize();
            EXPECT_EQ (instance->value ("ratio"), 0.0) << chunk.getSize();
        }

        // The instance must remain usable after the bad chunks, not merely keep its values.
        EXPECT_EQ (instance->initialise (2, sampleRate, blockSize), ostAaxOk);
        EXPECT_GT (instance->process (testSignal (2), blockSize).getNumSamples(), 0);
    }
}
