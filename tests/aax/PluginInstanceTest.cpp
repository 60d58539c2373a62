// The layer's instance around a probe processor that records what the layer asks of it.
#include "PluginInstance.h"
#include "ProcessorFactory.h"
#include "processor/TorvelAudioProcessor.h"
#include "support/StubAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
    using Ostrel::aax::PluginInstance;

    // Logs the prepare, process, bypass and release callbacks in the order they arrive, so a test
    // can compare the whole sequence and catch an extra or missing call as well as a wrong one.
    class ProbeProcessor : public TestSupport::StubAudioProcessor
    {
    public:
        enum class Call { prepare, process, processBypassed, release };

        struct Record
        {
            Call call;
            int samples;

            // Lets vectors of records be compared as a whole with EXPECT_EQ.
            bool operator== (const Record& other) const { return call == other.call && samples == other.samples; }
        };

        ProbeProcessor()
            : StubAudioProcessor (BusesProperties().withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                                     .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
        {
            // The range 0 to 1 makes the plain and the normalised value the same number. JUCE
            // takes ownership of the parameter.
            addParameter (new juce::AudioParameterFloat (juce::ParameterID { "gain", 1 }, "Gain", 0.0f, 1.0f, 0.5f));
        }

        std::vector<Record> records;
        juce::MemoryBlock restored;
        // Eleven bytes are the text without its terminating null.
        static inline const juce::MemoryBlock savedState { "probe state", 11 };

        void prepareToPlay (double, int maximumBlock) override { records.push_back ({ Call::prepare, maximumBlock }); }
        // A release has no block size, so 0 stands in its place in the expected sequences.
        void releaseResources() override { records.push_back ({ Call::release, 0 }); }

        void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
        {
            records.push_back ({ Call::process, buffer.getNumSamples() });
            // Halving marks the active path: an input of 0.25 leaves as 0.125 here and as 0.25
            // when bypassed. These values are exact in binary, so the tests can compare with
            // equality.
            buffer.applyGain (0.5f);
        }

        void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
        {
            records.push_back ({ Call::processBypassed, buffer.getNumSamples() });
            // The base version leaves the main input channels as they are, so with equal inputs
            // and outputs the audio passes unchanged.
            juce::AudioProcessor::processBlockBypassed (buffer, midi);
        }

        // Accepts mono or stereo with the same set on both sides. One channel in and two out is
        // therefore refused, which the reinitialising test relies on.
        bool isBusesLayoutSupported (const BusesLayout& layouts) const override
        {
            const auto out = layouts.getMainOutputChannelSet();
            return (out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo())
                && layouts.getMainInputChannelSet() == out;
        }

        void getStateInformation (juce::MemoryBlock& data) override { data = savedState; }
        // Copies the bytes, since the pointer belongs to the caller and need not stay valid after
        // the call.
        void setStateInformation (const void* data, int size) override { restored = juce::MemoryBlock (data, (size_t) size); }

    };

    class PluginInstanceTest : public ::testing::Test
    {
    protected:
        PluginInstanceTest()
        {
            auto owned = std::make_unique<ProbeProcessor>();
            // The plain pointer is taken before ownership moves to the instance; it is valid for
            // as long as the instance lives.
            probe = owned.get();
            instance = std::make_unique<PluginInstance> (std::move (owned));
        }

        // Runs one stereo host block of constant 0.25 from one buffer into a separate one, so the
        // instance has to carry the result across. Returns what the instance answers, and leaves
        // the result in output for the test to read.
        bool process (int numSamples)
        {
            input.setSize (2, numSamples);
            output.setSize (2, numSamples);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < numSamples; ++i)
                    input.setSample (ch, i, 0.25f);

            return instance->process (input.getArrayOfReadPointers(), output.getArrayOfWritePointers(), numSamples);
        }

        using Call = ProbeProcessor::Call;

        ProbeProcessor* probe = nullptr;
        std::unique_ptr<PluginInstance> instance;
        juce::AudioBuffer<float> input, output;
    };

    // The block of 1024 exceeds the prepared 256, so a second prepare comes before its audio. The
    // following 512 fits into the new maximum, and the second 1024 equals it, so neither prepares
    // again.
    TEST_F (PluginInstanceTest, HostBlockLongerThanThePreparedMaximumIsPreparedForFirst)
    {
        ASSERT_TRUE (instance->initialise (2, 2, 44100.0, 256));
        ASSERT_TRUE (process (256));
        ASSERT_TRUE (process (1024));
        ASSERT_TRUE (process (512));
        ASSERT_TRUE (process (1024));

        const std::vector<ProbeProcessor::Record> expected {
            { Call::prepare, 256 }, { Call::process, 256 },
            { Call::prepare, 1024 }, { Call::process, 1024 },
            { Call::process, 512 }, { Call::process, 1024 },
        };
        EXPECT_EQ (probe->records, expected);
        // The processor's own block size must follow the raised maximum while the sample rate
        // stays as initialised.
        EXPECT_EQ (probe->getBlockSize(), 1024);
        EXPECT_EQ (probe->getSampleRate(), 44100.0);
    }

    TEST_F (PluginInstanceTest, MasterBypassTakesTheProcessorsBypassedPath)
    {
        ASSERT_TRUE (instance->initialise (2, 2, 48000.0, 64));

        ASSERT_TRUE (process (64));
        EXPECT_EQ (probe->records.back().call, Call::process);
        // The last sample of the second channel shows that the whole block was written for both
        // channels: 0.25 times 0.5.
        EXPECT_EQ (output.getSample (1, 63), 0.125f);

        // The probe declares no such parameter; the id comes from the layer's own list, and 1.0
        // switches the bypass on.
        ASSERT_TRUE (instance->getParameters().setValue ("MasterBypassID", 1.0f));
        ASSERT_TRUE (process (64));
        EXPECT_EQ (probe->records.back().call, Call::processBypassed);
        EXPECT_EQ (output.getSample (1, 63), 0.25f);
    }

    // The first initialise has nothing to release, so the sequence starts with a prepare. The
    // second must release before it prepares with the new layout, rate and block size.
    TEST_F (PluginInstanceTest, ReinitialisingReleasesThenPreparesForTheNewLayout)
    {
        ASSERT_TRUE (instance->initialise (2, 2, 48000.0, 128));
        ASSERT_TRUE (instance->initialise (1, 1, 96000.0, 64));

        const std::vector<ProbeProcessor::Record> expected { { Call::prepare, 128 }, { Call::release, 0 }, { Call::prepare, 64 } };
        EXPECT_EQ (probe->records, expected);
        EXPECT_EQ (probe->getTotalNumInputChannels(), 1);
        EXPECT_EQ (probe->getTotalNumOutputChannels(), 1);
        EXPECT_EQ (probe->getSampleRate(), 96000.0);

        // A refused layout must not leave the earlier mono set-up running: the instance counts as
        // uninitialised and process fails.
        EXPECT_FALSE (instance->initialise (1, 2, 48000.0, 64));
        EXPECT_FALSE (instance->isInitialised());
        EXPECT_FALSE (process (64));
    }

    TEST_F (PluginInstanceTest, StateChunkIsExactlyTheProcessorsStateData)
    {
        // Comparing whole blocks rules out a header, a length prefix or padding around the
        // processor's data.
        EXPECT_EQ (instance->saveState(), ProbeProcessor::savedState);

        // Arbitrary text of 16 bytes: the layer has to pass it on without reading a format into
        // it.
        const juce::MemoryBlock chunk { "any bytes at all", 16 };
        instance->restoreState (chunk.getData(), (int) chunk.getSize());
        EXPECT_EQ (probe->restored, chunk);
    }

    TEST_F (PluginInstanceTest, HostParameterChangesReachTheParametersListeners)
    {
        // Keeps the values in order, so a notification sent twice would show up as a second entry.
        struct Recorder : juce::AudioProcessorParameter::Listener
        {
            void parameterValueChanged (int, float value) override { heard.push_back (value); }
            void parameterGestureChanged (int, bool) override {}
            std::vector<float> heard;
        } recorder;

        auto* gain = probe->getParameters()[0];
        gain->addListener (&recorder);
        EXPECT_TRUE (instance->getParameters().setValue ("gain", 0.75f));
        // The recorder is a local and the parameter outlives it, so it has to be taken off the
        // listener list before the test ends.
        gain->removeListener (&recorder);

        EXPECT_EQ (gain->getValue(), 0.75f);
        EXPECT_EQ (recorder.heard, std::vector<float> { 0.75f });
        // The probe's own parameter comes first at index 0 and the layer's bypass is appended at
        // index 1.
        EXPECT_EQ (instance->getParameters().size(), 2);
        EXPECT_STREQ (instance->getParameters().getId (1), "MasterBypassID");
    }

    // Two records are checked: the type stored in the processor when it was constructed, and the
    // one JUCE keeps for the plug-in as a whole. Code that asks either must find AAX.
    TEST(AaxProcessorFactory, ProcessorsAreCreatedUnderTheAaxWrapperType)
    {
        const auto processor = Ostrel::aax::createAaxProcessor();

        ASSERT_NE (dynamic_cast<TorvelAudioProcessor*> (processor.get()), nullptr);
        EXPECT_EQ (processor->wrapperType, juce::AudioProcessor::wrapperType_AAX);
        EXPECT_EQ (juce::PluginHostType::getPluginLoadedAs(), juce::AudioProcessor::wrapperType_AAX);
    }
}
