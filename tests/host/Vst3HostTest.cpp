/*
 * Loads the plug-in bundle into a VST3 host and checks what the host gets from it: identity,
 * parameters, channel layouts and audio. The fixture gives each test a fresh instance that load
 * has already made ready to process, so a test can send audio at once but must release the
 * instance before it asks about layouts or changes them. Parameters are addressed by their index
 * in the host's list, which makes their order part of what is checked.
 */
#include "PluginHost.h"
#include "TestSignal.h"

#include <gtest/gtest.h>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    // The host's own bypass follows these in the list, so this count is also the index of that
    // bypass.
    constexpr int numOwnParameters = 19;
    constexpr int maxTextLength = 128; // the VST3 host cuts texts to this

    // Computes the number under which the host knows a parameter. Each character is added to 31
    // times the sum so far, wrapping at 32 bits, and the top bit is cleared to keep the result
    // below 2^31. "MOD" gives 77, then 77 * 31 + 79 = 2466, then 2466 * 31 + 68 = 76514. Renaming
    // a string ID therefore changes the number that sessions and automation refer to.
    juce::uint32 vst3IdOf (const juce::String& stringId)
    {
        juce::uint32 h = 0;
        for (auto c : stringId)
            h = 31 * h + (juce::uint32) c;
        return h & 0x7FFFFFFF;
    }

    class Vst3HostTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            bundle = PluginHost::bundleFromEnvironment();
            juce::String error;
            plugin = host.load (bundle, sampleRate, blockSize, error);
            // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests use the
            // instance without checking it again.
            ASSERT_NE (plugin, nullptr) << error;
        }

        juce::AudioProcessorParameter* parameterNamed (const juce::String& name)
        {
            for (auto* p : plugin->getParameters())
                if (p->getName (100) == name)
                    return p;
            return nullptr;
        }

        PluginHost host;
        juce::File bundle;
        // Declared after the host so that it is destroyed first, while the host that loaded it
        // still exists.
        std::unique_ptr<juce::AudioPluginInstance> plugin;
    };

    TEST_F (Vst3HostTest, BundleDescribesTheEffectWithItsIdentity)
    {
        juce::String error;
        auto description = host.describe (bundle, error);
        ASSERT_NE (description, nullptr) << error;

        EXPECT_EQ (description->name, "Torvel");
        EXPECT_EQ (description->manufacturerName, "Ostrel");
        EXPECT_EQ (description->version, "1.5.0");
        EXPECT_EQ (description->pluginFormatName, "VST3");
        EXPECT_EQ (description->category, "Fx|Distortion|Dynamics|Mastering");
        EXPECT_FALSE (description->isInstrument);
        EXPECT_EQ (description->numInputChannels, 2);
        EXPECT_EQ (description->numOutputChannels, 2);
        // A host delays other tracks by the reported latency, so a value other than 0 would change
        // the alignment of a session.
        EXPECT_EQ (plugin->getLatencySamples(), 0);
        EXPECT_EQ (plugin->getTailLengthSeconds(), 0.0);
    }

    // One row of the expected parameter list; the row's position is the parameter's index in the
    // host.
    struct HostParameterCase
    {
        const char* id;
        const char* name;
        const char* defaultText;
    };

    TEST_F (Vst3HostTest, HostSeesTheNineteenParametersInLayoutOrderThenItsOwnBypass)
    {
        const HostParameterCase cases[] {
            { "Bypass", "Bypass", "Off" },
            { "inputGain", "Input", "0.00 dB" },
            { "outputGain", "Output", "0.00 dB" },
            { "Attack", "Attack", "25.00 ms" },
            { "Release", "Release", "100 ms" },
            { "ratio", "Ratio", "4:1" },
            { "threshold", "Threshold", "-10.00 dB" },
            { "SafeLimiterMode", "Limiter Mode", "Safe" },
            { "kneeType", "Knee Mode", "Soft" },
            { "DualMono", "Channel Mode (ignored in mono)", "Stereo" },
            { "ReleaseShape", "DC Threshold", "0%" },
            { "MOD", "Compressor Mode", "Classic" },
            { "HPF_SC", "Sidechain HPF", "Off" },
            { "LPF_SC", "Sidechain LPF", "Off" },
            { "Mix", "Global Mix", "100%" },
            { "EvenSaturation", "PUSH", "0%" },
            { "OddSaturation", "GLOW", "0%" },
            { "TRAFO1", "Input Transformer", "On" },
            { "TRAFO2", "Output Transformer", "On" },
        };

        const auto& params = plugin->getParameters();
        ASSERT_EQ (params.size(), numOwnParameters + 1);

        for (int i = 0; i < numOwnParameters; ++i)
        {
            const auto& c = cases[i];
            auto* p = params[i];
            EXPECT_EQ (p->getName (100), c.name) << i;
            EXPECT_EQ (p->getText (p->getDefaultValue(), maxTextLength), c.defaultText) << c.id;
            // The line above formats the declared default, this one the current value: a fresh
            // instance has to start at its defaults.
            EXPECT_EQ (p->getText (p->getValue(), maxTextLength), c.defaultText) << c.id;

            auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p);
            ASSERT_NE (hosted, nullptr);
            // The host gives the ID as decimal text, so the hash is turned into a string before
            // the comparison.
            EXPECT_EQ (hosted->getParameterID(), juce::String (vst3IdOf (c.id))) << c.id;
        }

        // Two entries are named "Bypass": the plug-in's own at index 0 and this one at index 19,
        // which is the one getBypassParameter returns.
        auto* hostBypass = params[numOwnParameters];
        EXPECT_EQ (hostBypass, plugin->getBypassParameter());
        EXPECT_EQ (hostBypass->getName (100), "Bypass");
        EXPECT_EQ (hostBypass->getDefaultValue(), 0.0f);

        // The four letters are packed into one number, first letter highest: 0x62797073, or
        // 1652125811 as the host writes it.
        constexpr juce::uint32 wrapperBypassId = ('b' << 24) | ('y' << 16) | ('p' << 8) | 's';
        auto* hostedBypass = dynamic_cast<juce::HostedAudioProcessorParameter*> (hostBypass);
        ASSERT_NE (hostedBypass, nullptr);
        EXPECT_EQ (hostedBypass->getParameterID(), juce::String (wrapperBypassId));
    }

    TEST_F (Vst3HostTest, HostTextsFollowTheParameterRules)
    {
        const auto& params = plugin->getParameters();
        auto* release = params[4];
        auto* sidechainHpf = params[12];
        auto* mix = params[14];

        EXPECT_EQ (release->getText (0.5f, maxTextLength), "100 ms");
        // The scale is not linear: a straight line through 100 ms at 0.5 and 800 ms at 0.75 would
        // start at -1300 ms.
        EXPECT_EQ (release->getText (0.75f, maxTextLength), "800 ms");
        EXPECT_EQ (sidechainHpf->getText (0.0f, maxTextLength), "Off");
        EXPECT_EQ (sidechainHpf->getText (1.0f, maxTextLength), "250 Hz");
        EXPECT_EQ (mix->getText (0.5f, maxTextLength), "50%");
        // The unit may be left out when a text is typed in: "25" is read as 25%, which is 0.25.
        EXPECT_NEAR (mix->getValueForText ("25"), 0.25f, 1.0e-6f);
        EXPECT_NEAR (release->getValueForText ("100 ms"), 0.5f, 1.0e-6f);
    }

    TEST_F (Vst3HostTest, MonoAndStereoLayoutsAreOfferedAndOthersRefused)
    {
        using Set = juce::AudioChannelSet;
        // Input and output have to match, and only one or two channels are accepted.
        const std::tuple<Set, Set, bool> cases[] {
            { Set::mono(), Set::mono(), true },
            { Set::stereo(), Set::stereo(), true },
            { Set::mono(), Set::stereo(), false },
            { Set::quadraphonic(), Set::quadraphonic(), false },
        };

        // An active plug-in cannot be asked about layouts.
        plugin->releaseResources();

        for (const auto& [in, out, accepted] : cases)
        {
            juce::AudioProcessor::BusesLayout layout;
            layout.inputBuses.add (in);
            layout.outputBuses.add (out);
            EXPECT_EQ (plugin->checkBusesLayoutSupported (layout), accepted)
                << in.getDescription() << " -> " << out.getDescription();
        }
    }

    TEST_F (Vst3HostTest, AudioPassesInStereoAndMono)
    {
        for (const auto channels : { 2, 1 })
        {
            const auto layout = channels == 2 ? juce::AudioChannelSet::stereo() : juce::AudioChannelSet::mono();
            // The layout can change only while the instance is inactive, and prepareToPlay then
            // activates it with the new channel count.
            plugin->releaseResources();
            ASSERT_TRUE (plugin->setChannelLayoutOfBus (true, 0, layout));
            ASSERT_TRUE (plugin->setChannelLayoutOfBus (false, 0, layout));
            plugin->prepareToPlay (sampleRate, blockSize);

            auto input = makeTestSignal (sampleRate, 1.0);
            // The last argument keeps the samples: for mono the second channel is dropped and the
            // first stays as it was.
            input.setSize (channels, input.getNumSamples(), true);
            auto output = input;
            PluginHost::process (*plugin, output, blockSize);

            const auto levels = measureLevels (output);
            // The output may be at most 20 dB quieter than the input, so an input at -18 dB RMS
            // must come out above -38 dB. Silence fails here, and a runaway level fails the peak
            // check.
            EXPECT_GT (levels.rmsDb, measureLevels (input).rmsDb - 20.0f) << channels;
            EXPECT_LT (levels.peakDb, 6.0f) << channels;

            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < output.getNumSamples(); ++i)
                    ASSERT_TRUE (std::isfinite (output.getSample (ch, i)));
        }
    }

    TEST_F (Vst3HostTest, HostBypassPassesTheInputUnchanged)
    {
        plugin->getBypassParameter()->setValueNotifyingHost (1.0f);

        auto input = makeTestSignal (sampleRate, 0.5);
        auto output = input;
        PluginHost::process (*plugin, output, blockSize);

        // The comparison is exact from the first sample on, so a fade into bypass or a delay would
        // show up as a difference.
        for (int ch = 0; ch < input.getNumChannels(); ++ch)
            for (int i = 0; i < input.getNumSamples(); ++i)
                ASSERT_EQ (output.getSample (ch, i), input.getSample (ch, i)) << ch << ":" << i;
    }
}
