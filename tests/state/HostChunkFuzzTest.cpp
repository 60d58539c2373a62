/*
 * Feeds randomly damaged state chunks to the chunk reader and checks that it either accepts one as
 * a usable model or leaves the processor untouched. seedChunks supplies three valid chunks. For
 * each mutation the test restores the seed, records completeState and hands one fresh result of
 * ChunkMutator to HostStateChunk::read. A refusal must leave the recorded text unchanged, while an
 * accepted chunk must survive being saved and restored. One generator with a fixed seed runs
 * through the whole test, so a mutation depends on the draws made before it.
 */
#include "StateTestSupport.h"
#include "processor/ParameterIds.h"
#include "state/HostStateChunk.h"

#include <random>

namespace
{
    using namespace StateTest;

    constexpr unsigned fuzzSeed = 0x7041u;
    constexpr int mutationsPerSeedChunk = 700;

    /** Everything a rejected chunk must leave as it was: the chunk the processor would write now (both
        states, references, flags, baselines, settings) and the exact value of every parameter. */
    juce::String completeState (TorvelAudioProcessor& processor)
    {
        auto text = fingerprint (processor);

        // The normalised values are added with nine decimals, so a small drift in a live parameter
        // shows even where the chunk text would not reveal it.
        for (auto* parameter : processor.getParameters().processor.getParameters())
            text << "|" << juce::String (parameter->getValue(), 9);

        return text;
    }

    class ChunkMutator
    {
    public:
        explicit ChunkMutator (unsigned seed) : random (seed) {}

        juce::MemoryBlock mutate (const juce::MemoryBlock& original)
        {
            // Cases 0 to 2 damage the raw bytes, which can break the framing itself. Cases 3 to 5
            // aim past it: they normally change the content and then build valid outer layers
            // around it.
            switch (pick (6))
            {
                case 0:  return flipBits (original);
                case 1:  return truncate (original);
                case 2:  return splice (original);
                case 3:  return reframe (flipBits (textOf (original)));
                case 4:  return mutateInnerState (original);
                default: return mutateAttribute (original);
            }
        }

    private:
        // The count must be at least 1, since the distribution needs a range that is not empty.
        // How it maps the generator's output is left to the standard library, so the same seed can
        // give other mutations with another library.
        int pick (int count) { return std::uniform_int_distribution<int> (0, count - 1) (random); }

        static juce::MemoryBlock textOf (const juce::MemoryBlock& chunk)
        {
            // Eight header bytes precede the text and one zero byte follows it, 9 in all. With
            // fewer than 9 bytes the unsigned subtraction would wrap, so this is called on blocks
            // that have not been damaged yet.
            return { static_cast<const char*> (chunk.getData()) + 8, chunk.getSize() - 9 };
        }

        /** Wraps text in correct framing again, so that a mutation of the text reaches the parser. */
        static juce::MemoryBlock reframe (const juce::MemoryBlock& text)
        {
            juce::MemoryOutputStream out;
            out.writeInt (0x21324356);
            out.writeInt ((int) text.getSize());
            out.write (text.getData(), text.getSize());
            out.writeByte (0);
            return out.getMemoryBlock();
        }

        juce::MemoryBlock flipBits (juce::MemoryBlock block)
        {
            if (block.isEmpty())
                return block;

            // Makes 1 to 8 changes. One in three writes a random byte, the others flip a single
            // bit, for example 0x41 with bit 1 flipped becomes 0x43. Changes may hit the same byte
            // and cancel out, so the result can equal the input.
            for (int i = 0, n = 1 + pick (8); i < n; ++i)
            {
                auto& byte = static_cast<juce::uint8*> (block.getData())[pick ((int) block.getSize())];
                byte = pick (3) == 0 ? (juce::uint8) pick (256) : (juce::uint8) (byte ^ (1u << pick (8)));
            }

            return block;
        }

        juce::MemoryBlock truncate (juce::MemoryBlock block)
        {
            // The new size runs from 0 to one less than the old one, so at least the last byte is
            // lost and the block may end up empty.
            block.setSize ((size_t) pick ((int) block.getSize()));
            return block;
        }

        juce::MemoryBlock splice (const juce::MemoryBlock& block)
        {
            const auto size = (int) block.getSize();
            // The length depends on the start drawn before it, which keeps the copied piece inside
            // the block: with 100 bytes and a start of 90 it is 0 to 10. The piece is read from
            // the untouched original while the copy grows.
            const auto from = pick (size), length = pick (juce::jmin (64, size - from) + 1), at = pick (size);
            juce::MemoryBlock result (block);
            result.insert (static_cast<const char*> (block.getData()) + from, (size_t) length, (size_t) at);
            return result;
        }

        juce::MemoryBlock mutateInnerState (const juce::MemoryBlock& chunk)
        {
            auto xml = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
            auto* state = xml != nullptr ? xml->getChildByName (pick (2) == 0 ? "STATE_A" : "STATE_B") : nullptr;

            // The bare parameter tree among the seeds has neither child, so it gets plain bit
            // damage instead.
            if (state == nullptr)
                return flipBits (chunk);

            juce::MemoryBlock inner;
            inner.fromBase64Encoding (state->getAllSubText());
            // The first form may also hit the inner header, the second damages only the inner
            // text. Encoding the result again keeps the Base64 valid, so the damage is met after
            // decoding.
            inner = pick (2) == 0 ? flipBits (inner) : reframe (flipBits (textOf (inner)));

            state->deleteAllChildElements();
            state->addTextElement (inner.toBase64Encoding());
            return encode (*xml);
        }

        juce::MemoryBlock mutateAttribute (const juce::MemoryBlock& chunk)
        {
            static const juce::StringArray replacements { "", " ", "0", "1", "-1", "yes", "x", "1e999", "nan", ",,,",
                                                          "0.5,0.5", "99999999999", "User/../../x", "\t1" };

            auto xml = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());

            if (xml == nullptr)
                return flipBits (chunk);

            auto* element = pick (2) == 0 || xml->getChildByName ("UISTATE") == nullptr ? xml.get()
                                                                                       : xml->getChildByName ("UISTATE");

            if (element->getNumAttributes() == 0)
                return chunk;

            // This is a copy of the name, so it stays valid when the attribute is removed below.
            const auto name = element->getAttributeName (pick (element->getNumAttributes()));

            if (pick (4) == 0)
                element->removeAttribute (name);
            else
                element->setAttribute (name, replacements[pick (replacements.size())]);

            return encode (*xml);
        }

        std::mt19937 random;
    };

    /** The chunks the mutations start from: a rich two-state chunk, the constructed state, and a bare
        parameter tree as older versions stored it. */
    std::vector<juce::MemoryBlock> seedChunks()
    {
        TorvelAudioProcessor source;
        std::vector<juce::MemoryBlock> seeds (1);
        // Taken before any parameter is touched, so this seed holds the state right after
        // construction.
        source.getStateInformation (seeds.back());

        setReal (source, ParamIds::attack, 11.0f);
        source.setCurrentPresetRef ("User/Alpha");
        setReal (source, ParamIds::threshold, -22.5f);
        source.selectStateB();
        setReal (source, ParamIds::release, 640.0f);
        setReal (source, ParamIds::bypass, 1.0f);
        source.setUiShortcutsEnabled (false);
        seeds.emplace_back();
        source.getStateInformation (seeds.back());

        // The tree is copied while B is current, so it carries B's live values and has no wrapper
        // with two states around it.
        seeds.push_back (encode (*source.getParameters().copyState().createXml()));
        return seeds;
    }

    TEST (HostChunkFuzz, AMutatedChunkNeverCrashesAndARejectedOneChangesNothing)
    {
        TorvelAudioProcessor processor;
        ChunkMutator mutator (fuzzSeed);
        int rejected = 0, applied = 0;

        for (const auto& seed : seedChunks())
        {
            for (int i = 0; i < mutationsPerSeedChunk; ++i)
            {
                // Starting again from the seed keeps an accepted mutation from leaking into the
                // next round.
                restore (processor, seed);
                const auto before = completeState (processor);
                const auto mutated = mutator.mutate (seed);

                // The reader is called directly because its return value tells a refusal from an
                // acceptance.
                if (HostStateChunk (processor.getStateModel()).read (mutated.getData(), (int) mutated.getSize()))
                {
                    ++applied;

                    // Whatever was accepted is a complete model that saves and restores as itself.
                    juce::MemoryBlock data;
                    EXPECT_TRUE (processor.getStateData (0, data));
                    EXPECT_TRUE (processor.getStateData (1, data));
                    EXPECT_TRUE (processor.getStatePresetRef (0).isNotEmpty());

                    const auto accepted = completeState (processor);
                    juce::MemoryBlock again;
                    processor.getStateInformation (again);
                    restore (processor, again);
                    EXPECT_EQ (completeState (processor), accepted);
                }
                else
                {
                    ++rejected;
                    ASSERT_EQ (completeState (processor), before) << "mutation " << i;
                }
            }
        }

        // Both outcomes must occur, or the mutations test nothing.
        EXPECT_GT (rejected, 100);
        EXPECT_GT (applied, 100);
    }
}
