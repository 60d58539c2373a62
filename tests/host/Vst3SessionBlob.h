#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstring>
#include <memory>

/** The plug-in's state as the framework's VST3 host keeps it in a session: the host's blob (XML with
    the component state in base 64), the wrapper's framing of the component state around our chunk,
    and the chunk's "TorvelState" document. */
namespace Vst3SessionBlob
{
    constexpr char wrapperMagic[] = "JUCEPrivateData";
    constexpr size_t magicSize = sizeof (wrapperMagic) - 1;

    /** The component state inside the framework host's session blob, and the blob around it. */
    struct HostBlob
    {
        std::unique_ptr<juce::XmlElement> xml;

        juce::MemoryBlock component() const
        {
            juce::MemoryBlock block;
            block.fromBase64Encoding (xml->getChildByName ("IComponent")->getAllSubText());
            return block;
        }

        juce::MemoryBlock withComponent (const juce::MemoryBlock& chunk) const
        {
            juce::XmlElement copy (*xml);
            auto* state = copy.getChildByName ("IComponent");
            state->deleteAllChildElements();
            state->addTextElement (chunk.toBase64Encoding());

            juce::MemoryBlock blob;
            juce::AudioProcessor::copyXmlToBinary (copy, blob);
            return blob;
        }
    };

    /** The wrapper's layout of a component state: our chunk, a 64-bit zero, the private value tree,
        the tree's 64-bit size and the magic. */
    struct WrapperChunk
    {
        juce::MemoryBlock processorChunk;
        juce::ValueTree privateTree;
        juce::uint64 storedSize = 0;

        static bool parse (const juce::MemoryBlock& chunk, WrapperChunk& out)
        {
            const auto* bytes = static_cast<const char*> (chunk.getData());
            const auto size = chunk.getSize();

            if (size < magicSize + 16 || std::memcmp (bytes + size - magicSize, wrapperMagic, magicSize) != 0)
                return false;

            out.storedSize = juce::ByteOrder::littleEndianInt64 (bytes + size - magicSize - 8);

            if (out.storedSize + magicSize + 16 > size)
                return false;

            const auto treeStart = size - magicSize - 8 - (size_t) out.storedSize;
            out.privateTree = juce::ValueTree::readFromData (bytes + treeStart, (size_t) out.storedSize);
            out.processorChunk = juce::MemoryBlock (bytes, treeStart - 8);
            return juce::ByteOrder::littleEndianInt64 (bytes + treeStart - 8) == 0;
        }

        /** Builds a component state as the wrapper writes one. */
        static juce::MemoryBlock build (const juce::MemoryBlock& processorChunk, bool hostBypass)
        {
            juce::MemoryOutputStream out;
            out.write (processorChunk.getData(), processorChunk.getSize());
            out.writeInt64 (0);
            juce::ValueTree privateTree (wrapperMagic);
            privateTree.setProperty ("Bypass", hostBypass, nullptr);
            juce::MemoryOutputStream treeBytes;
            privateTree.writeToStream (treeBytes);
            out.write (treeBytes.getData(), treeBytes.getDataSize());
            out.writeInt64 ((juce::int64) treeBytes.getDataSize());
            out.write (wrapperMagic, magicSize);
            return out.getMemoryBlock();
        }
    };

    /** The host's session blob of an instance, as a DAW saves it. */
    inline HostBlob blobOf (juce::AudioPluginInstance& instance)
    {
        juce::MemoryBlock blob;
        instance.getStateInformation (blob);
        return { juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize()) };
    }

    /** Our chunk's document inside a component state, or nullptr when the framing is damaged. */
    inline std::unique_ptr<juce::XmlElement> torvelState (const juce::MemoryBlock& component)
    {
        WrapperChunk parsed;
        if (! WrapperChunk::parse (component, parsed))
            return {};
        return juce::AudioProcessor::getXmlFromBinary (parsed.processorChunk.getData(), (int) parsed.processorChunk.getSize());
    }
}
