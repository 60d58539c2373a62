// The two deliverables meet in the processor's state data: a chunk saved by `Torvel VST3` restores in
// `Torvel AAX`, whose chunk is that data without the VST3 wrapper's private block.
#include "AaxHost.h"
#include "HostedAaxInstance.h"
#include "PluginHost.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr int numOwnParameters = 19;

    /** The VST3 component's own state inside the hosting framework's wrapping of it. */
    juce::MemoryBlock componentStateOf (juce::AudioPluginInstance& plugin)
    {
        juce::MemoryBlock hostState;
        plugin.getStateInformation (hostState);

        juce::MemoryBlock component;

        if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
            if (auto* element = xml->getChildByName ("IComponent"))
                component.fromBase64Encoding (element->getAllSubText());

        return component;
    }

    /** The processor's data at the front of a VST3 component state, which ends with the wrapper's
        private block: a 64-bit zero, the block, the block's 64-bit size and "JUCEPrivateData". */
    juce::MemoryBlock processorDataOf (const juce::MemoryBlock& componentState)
    {
        constexpr const char magic[] = "JUCEPrivateData";
        constexpr size_t magicLength = sizeof (magic) - 1;
        const auto* bytes = static_cast<const char*> (componentState.getData());
        const auto size = componentState.getSize();

        if (size < magicLength + 2 * sizeof (juce::uint64) || std::memcmp (bytes + size - magicLength, magic, magicLength) != 0)
            return {};

        juce::uint64 privateSize = 0;
        std::memcpy (&privateSize, bytes + size - magicLength - sizeof (juce::uint64), sizeof (privateSize));
        privateSize = juce::ByteOrder::swapIfBigEndian (privateSize);

        const auto trailer = privateSize + magicLength + 2 * sizeof (juce::uint64);
        return trailer <= size ? juce::MemoryBlock (bytes, size - (size_t) trailer) : juce::MemoryBlock();
    }

    class AaxVst3ChunkTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            juce::String error;
            vst3 = vst3Host.load (PluginHost::bundleFromEnvironment(), sampleRate, blockSize, error);
            ASSERT_NE (vst3, nullptr) << error;

            ASSERT_TRUE (aaxHost.isLoaded()) << aaxHost.getError();
            ASSERT_TRUE (aaxHost.startAndRegister()) << aaxHost.getError();
            aax = std::make_unique<HostedAaxInstance> (aaxHost.getDescription());
            ASSERT_TRUE (aax->isValid());
        }

        void TearDown() override { aax.reset(); }

        PluginHost vst3Host;
        std::unique_ptr<juce::AudioPluginInstance> vst3;
        AaxHost aaxHost;
        std::unique_ptr<HostedAaxInstance> aax;
    };

    TEST_F (AaxVst3ChunkTest, AaxChunkIsTheProcessorDataOfTheVst3ChunkForTheSameState)
    {
        const auto vst3Data = processorDataOf (componentStateOf (*vst3));
        ASSERT_FALSE (vst3Data.isEmpty());

        EXPECT_EQ (aax->saveChunk(), vst3Data);
    }

    TEST_F (AaxVst3ChunkTest, ChunkSavedByVst3RestoresTheSameParametersInAax)
    {
        const auto& params = vst3->getParameters();
        const std::pair<int, float> changes[] { { 1, 0.75f }, { 5, 1.0f }, { 11, 1.0f }, { 14, 0.25f }, { 18, 0.0f } };

        for (const auto& [index, value] : changes)
            params[index]->setValueNotifyingHost (value);

        // Hosted parameter changes reach the plug-in with the next block.
        juce::AudioBuffer<float> silence (2, blockSize);
        silence.clear();
        PluginHost::process (*vst3, silence, blockSize);

        const auto vst3Data = processorDataOf (componentStateOf (*vst3));
        ASSERT_FALSE (vst3Data.isEmpty());
        ASSERT_EQ (aax->restoreChunk (vst3Data), ostAaxOk);

        const auto ids = aax->parameterIds();
        ASSERT_EQ ((int) ids.size(), numOwnParameters + 1);

        for (int i = 0; i < numOwnParameters; ++i)
            EXPECT_NEAR (aax->value (ids[(size_t) i]), params[i]->getValue(), 1.0e-6) << ids[(size_t) i];

        EXPECT_NEAR (aax->value ("inputGain"), 0.75, 1.0e-6);
    }
}
