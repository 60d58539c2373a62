/*
 * Checks what a host session keeps of the plug-in and how the plug-in takes back older or damaged
 * data. blobOf saves an instance, and the helpers of Vst3SessionBlob open the layers down to the
 * plug-in's own XML. A test changes one layer, wraps it again with build or withComponent, and
 * hands the result to setStateInformation. The damage tests load a fresh instance for each case
 * and compare it with its own earlier values or with the saved ones.
 */
#include "PluginHost.h"
#include "Vst3SessionBlob.h"

#include <gtest/gtest.h>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr int numOwnParameters = 19;
    using namespace Vst3SessionBlob;

    // Gives the text the binary framing in which the plug-in's chunk is stored. The text must be
    // well-formed XML, because parseXML returns null otherwise and the result is dereferenced.
    juce::MemoryBlock binaryXml (const juce::String& text)
    {
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (text), block);
        return block;
    }

    class Vst3StateTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            bundle = PluginHost::bundleFromEnvironment();
            plugin = load();
            ASSERT_NE (plugin, nullptr);
        }

        std::unique_ptr<juce::AudioPluginInstance> load()
        {
            juce::String error;
            auto instance = host.load (bundle, sampleRate, blockSize, error);
            // ASSERT_NE cannot be used in a function that returns a value, so a failed load is
            // reported here and the caller still has to check for null.
            EXPECT_NE (instance, nullptr) << error;
            return instance;
        }

        /** Sets host parameters as automation does and lets one block carry them to the plug-in. */
        static void automate (juce::AudioPluginInstance& instance, std::initializer_list<std::pair<int, float>> values)
        {
            // The indices are positions in the host's parameter list and the values run from 0 to
            // 1.
            for (const auto& [index, value] : values)
                instance.getParameters()[index]->setValueNotifyingHost (value);

            juce::AudioBuffer<float> audio (2, blockSize);
            audio.clear();
            PluginHost::process (instance, audio, blockSize);
        }

        // Keeps the host's order with the host bypass last, so numOwnParameters is a valid index
        // into the result.
        static std::vector<float> parameterValues (juce::AudioPluginInstance& instance)
        {
            std::vector<float> values;
            for (auto* p : instance.getParameters())
                values.push_back (p->getValue());
            return values;
        }

        PluginHost host;
        juce::File bundle;
        // Destroyed before the host that loaded it, because members are destroyed in reverse
        // order.
        std::unique_ptr<juce::AudioPluginInstance> plugin;
    };

    TEST_F (Vst3StateTest, TheComponentStateIsOurChunkFollowedByTheWrappersPrivateBlock)
    {
        automate (*plugin, { { numOwnParameters, 1.0f } });

        WrapperChunk parsed;
        ASSERT_TRUE (WrapperChunk::parse (blobOf (*plugin).component(), parsed));
        EXPECT_TRUE (parsed.privateTree.hasType (wrapperMagic));
        EXPECT_TRUE ((bool) parsed.privateTree.getProperty ("Bypass")) << "the host bypass travels in the wrapper's block";

        const auto xml = juce::AudioProcessor::getXmlFromBinary (parsed.processorChunk.getData(), (int) parsed.processorChunk.getSize());
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getTagName(), "TorvelState");
        EXPECT_EQ (xml->getStringAttribute ("pluginVersion"), "1.5.0");
        // The framework puts 4 bytes of magic and a 4-byte length before the XML text and one zero
        // byte after it, 9 bytes in all; a chunk of 1009 bytes stores 1000. A match shows that
        // parse cut the chunk at the right place.
        EXPECT_EQ (juce::ByteOrder::littleEndianInt (static_cast<const char*> (parsed.processorChunk.getData()) + 4),
                   parsed.processorChunk.getSize() - 9);
    }

    TEST_F (Vst3StateTest, ASessionRestoresIntoAFreshInstanceWithItsHostBypass)
    {
        automate (*plugin, { { 3, 1.0f }, { 6, 0.3f }, { 13, 1.0f }, { numOwnParameters, 1.0f } });
        const auto saved = parameterValues (*plugin);
        juce::MemoryBlock blob;
        plugin->getStateInformation (blob);

        auto restored = load();
        ASSERT_NE (restored, nullptr);
        restored->setStateInformation (blob.getData(), (int) blob.getSize());

        const auto values = parameterValues (*restored);
        ASSERT_EQ (values.size(), saved.size());
        for (size_t i = 0; i < values.size(); ++i)
            EXPECT_NEAR (values[i], saved[i], 1.0e-6f) << "parameter " << i;

        // The bytes also cover what the parameter values do not show, such as the second state and
        // the preset paths, so saving a restored instance must give the same component state
        // again.
        EXPECT_EQ (blobOf (*restored).component(), blobOf (*plugin).component());
    }

    TEST_F (Vst3StateTest, ABareParameterTreeFromAnOlderVersionBecomesBothStates)
    {
        // The root is the parameter tree itself, with no "TorvelState" around it and values for
        // only two parameters.
        const auto chunk = WrapperChunk::build (
            binaryXml (R"(<PARAMETERS_V2><PARAM id="Attack" value="10"/><PARAM id="threshold" value="-30"/></PARAMETERS_V2>)"), false);
        const auto blob = blobOf (*plugin).withComponent (chunk);
        plugin->setStateInformation (blob.getData(), (int) blob.getSize());

        // The stored values are plain units while the host sees 0 to 1. Attack is linear from 0.01
        // to 50 ms, so 10 ms becomes 9.99 / 49.99, about 0.1998.
        EXPECT_NEAR (plugin->getParameters()[3]->getValue(), (10.0f - 0.01f) / (50.0f - 0.01f), 1.0e-4f);
        EXPECT_NEAR (plugin->getParameters()[6]->getValue(), 0.4f, 1.0e-6f);

        const auto state = torvelState (blobOf (*plugin).component());
        ASSERT_NE (state, nullptr);
        EXPECT_EQ (state->getStringAttribute ("isStateA"), "1");
        EXPECT_EQ (state->getStringAttribute ("presetBPath"), "Factory/Default");
        // The old format has one set of values, and B must receive it too and not stay at the
        // defaults.
        EXPECT_EQ (state->getChildByName ("STATE_A")->getAllSubText(), state->getChildByName ("STATE_B")->getAllSubText());
    }

    /** A damage to the wrapper's framing, given the component state the wrapper wrote. */
    struct FramingDamage
    {
        const char* name;
        // Changes the component state in place. The second argument is the size of the wrapper's
        // private tree, from which a damage finds the tree's start by counting back from the end.
        std::function<void (juce::MemoryBlock&, size_t privateSize)> apply;
    };

    // Overwrites the 8 bytes just before the magic. The magic has 15 bytes, so in a chunk of 200
    // bytes the size starts at 200 - 15 - 8 = 177. It is stored little-endian, and memcpy is used
    // because that address need not be aligned.
    void setStoredSize (juce::MemoryBlock& chunk, juce::uint64 value)
    {
        auto* at = static_cast<char*> (chunk.getData()) + chunk.getSize() - magicSize - 8;
        const auto little = juce::ByteOrder::swapIfBigEndian (value);
        std::memcpy (at, &little, sizeof (little));
    }

    TEST_F (Vst3StateTest, AComponentStateWithDamagedWrapperFramingIsRefusedWithoutHarm)
    {
        // These values differ from the victim's, so a damaged state that was applied after all
        // would be noticed.
        automate (*plugin, { { 3, 0.7f }, { 9, 1.0f } });
        const auto blob = blobOf (*plugin);
        const auto good = blob.component();
        WrapperChunk parsed;
        ASSERT_TRUE (WrapperChunk::parse (good, parsed));
        const auto privateSize = (size_t) parsed.storedSize;

        // Counted from the end, a component state is the magic, 8 bytes of size, the tree of s
        // bytes and 8 zero bytes. The size 2^32 + s would look right to a reader that keeps only
        // 32 bits. The size that leaves no room puts the tree at offset 4, where half of the zero
        // should be. The damaged marker gets a 1 in its sixth byte and reads as 2^40.
        const FramingDamage damages[] {
            { "size far beyond the chunk", [] (juce::MemoryBlock& c, size_t) { setStoredSize (c, 0x7FFFFFFFFFFFFFF0ull); } },
            { "size 4 GiB beyond the tree", [] (juce::MemoryBlock& c, size_t s) { setStoredSize (c, (1ull << 32) + s); } },
            { "size just past the chunk", [] (juce::MemoryBlock& c, size_t) { setStoredSize (c, c.getSize()); } },
            { "size leaving no room for the zero", [] (juce::MemoryBlock& c, size_t) { setStoredSize (c, c.getSize() - magicSize - 8 - 4); } },
            { "size one too large", [] (juce::MemoryBlock& c, size_t s) { setStoredSize (c, s + 1); } },
            { "size one too small", [] (juce::MemoryBlock& c, size_t s) { setStoredSize (c, s - 1); } },
            { "zero marker damaged", [] (juce::MemoryBlock& c, size_t s) { static_cast<char*> (c.getData())[c.getSize() - magicSize - 8 - s - 3] = 1; } },
            { "tree with a huge child count", [] (juce::MemoryBlock& c, size_t) {
                  // The tree ends in its child count (one zero byte): make it 2^31 - 1 children.
                  const juce::uint8 count[] { 0x04, 0xFF, 0xFF, 0xFF, 0x7F };
                  // Removes the tree's last byte, which shortens the chunk, so the positions below
                  // are computed from the new size.
                  c.removeSection (c.getSize() - magicSize - 9, 1);
                  // Inserted right before the size field. The first byte says that 4 bytes follow,
                  // and those hold 2^31 - 1 with the lowest byte first.
                  c.insert (count, sizeof (count), c.getSize() - magicSize - 8);
                  // One byte went and five came, so the stored size grows by 4. The framing then
                  // fits again and only the tree's content is wrong.
                  setStoredSize (c, juce::ByteOrder::littleEndianInt64 (static_cast<char*> (c.getData()) + c.getSize() - magicSize - 8) + 4); } },
            { "tree with an unterminated name", [] (juce::MemoryBlock& c, size_t s) {
                  // Fills exactly the tree's bytes and leaves the size correct, so reading the
                  // name finds no terminating zero inside the tree.
                  std::memset (static_cast<char*> (c.getData()) + c.getSize() - magicSize - 8 - s, 'x', s); } },
            { "magic preceded by a cut", [] (juce::MemoryBlock& c, size_t) { c.removeSection (c.getSize() - magicSize - 10, 2); } },
            { "last byte a UTF-8 lead byte", [] (juce::MemoryBlock& c, size_t) { static_cast<juce::uint8*> (c.getData())[c.getSize() - 1] = 0xF4; } },
        };

        for (const auto& damage : damages)
        {
            auto chunk = good;
            damage.apply (chunk, privateSize);

            auto victim = load();
            ASSERT_NE (victim, nullptr);
            // A value off its default lets the test notice a reset to defaults as well as an
            // applied state.
            automate (*victim, { { 4, 0.9f } });
            const auto before = blobOf (*victim).component();
            const auto values = parameterValues (*victim);

            // Only the component state is damaged; the host's XML around it stays intact, so the
            // host passes the damage on to the plug-in.
            const auto damaged = blob.withComponent (chunk);
            victim->setStateInformation (damaged.getData(), (int) damaged.getSize());

            EXPECT_EQ (parameterValues (*victim), values) << damage.name;
            EXPECT_EQ (blobOf (*victim).component(), before) << damage.name;
        }
    }

    TEST_F (Vst3StateTest, DamageInsideOurChunkGetsTheChunkReadersRules)
    {
        automate (*plugin, { { 3, 0.7f }, { numOwnParameters, 1.0f } });
        const auto blob = blobOf (*plugin);
        const auto ours = torvelState (blob.component());
        ASSERT_NE (ours, nullptr);

        // Wraps a document as a component state with valid framing and the host bypass on, so that
        // only the document differs between the cases.
        const auto withOurs = [&] (const juce::XmlElement& xml)
        {
            juce::MemoryBlock chunk;
            juce::AudioProcessor::copyXmlToBinary (xml, chunk);
            return WrapperChunk::build (chunk, true);
        };

        // The chunk is a whole component state, framing included. The flag tells whether the
        // session's values are expected to arrive or the instance is to stay as it was.
        struct Case { const char* name; juce::MemoryBlock chunk; bool applied; };
        std::vector<Case> cases;

        {
            juce::XmlElement xml (*ours);
            // Only B's content is replaced, so the Attack value of the session is still expected.
            xml.getChildByName ("STATE_B")->deleteAllChildElements();
            xml.getChildByName ("STATE_B")->addTextElement ("5.AAAA");
            cases.push_back ({ "one state broken", withOurs (xml), true });
        }
        {
            juce::XmlElement xml (*ours);
            xml.removeChildElement (xml.getChildByName ("UISTATE"), true);
            cases.push_back ({ "UISTATE missing", withOurs (xml), true });
        }
        {
            juce::XmlElement xml (*ours);
            auto values = juce::StringArray::fromTokens (xml.getChildByName ("UISTATE")->getStringAttribute ("baselineA"), ",", "");
            // Dropping the first entry leaves the list one value short and moves the others down
            // by one place.
            values.remove (0);
            xml.getChildByName ("UISTATE")->setAttribute ("baselineA", values.joinIntoString (","));
            cases.push_back ({ "baseline with 16 values", withOurs (xml), true });
        }
        cases.push_back ({ "unknown root", withOurs (juce::XmlElement ("NotOurs")), false });
        {
            juce::MemoryBlock chunk;
            juce::AudioProcessor::copyXmlToBinary (*ours, chunk);
            // The length in the chunk's header still counts the 30 bytes that are gone. The
            // wrapper's framing is built around the shortened chunk and stays valid.
            chunk.setSize (chunk.getSize() - 30);
            cases.push_back ({ "truncated framing", WrapperChunk::build (chunk, true), false });
        }

        for (const auto& c : cases)
        {
            auto victim = load();
            ASSERT_NE (victim, nullptr);
            const auto values = parameterValues (*victim);

            const auto damaged = blob.withComponent (c.chunk);
            victim->setStateInformation (damaged.getData(), (int) damaged.getSize());

            const auto after = parameterValues (*victim);
            if (c.applied)
            {
                // A fresh instance has Attack at 25 ms, about 0.4999, so 0.7 can only come from
                // the session.
                EXPECT_NEAR (after[3], 0.7f, 1.0e-4f) << c.name;
                EXPECT_EQ (after[numOwnParameters], 1.0f) << c.name;
            }
            else
            {
                // This includes the host bypass: the wrapper's block asks for it to be on, but it
                // is refused together with the chunk.
                EXPECT_EQ (after, values) << c.name;
            }
        }
    }
}
