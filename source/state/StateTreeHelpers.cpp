/*
 * Converts state trees to and from the framework's binary XML blocks and edits the parameter
 * children of such trees. Incoming bytes pass through decodeBinaryXml, which checks the framing
 * before parsing, and then treeFromXml, which builds the tree; treeToStateData goes the other way.
 * The editing helpers change the tree they are given in place and without an undo manager.
 * Failures yield a null pointer, an invalid tree or false.
 */
#include "StateTreeHelpers.h"

#include "PresetDocument.h"

#include <limits>

namespace
{
    // A block holds this marker in 4 bytes, the text length in 4 more, then the UTF-8 text and a
    // zero byte.
    constexpr juce::uint32 binaryXmlMagic = 0x21324356; // "VC2!", little-endian
    constexpr size_t binaryXmlHeaderSize = 8;

    const juce::Identifier paramType { StateIds::paramType };
    const juce::Identifier idProperty { StateIds::idProperty };
    const juce::Identifier valueProperty { StateIds::valueProperty };
    const juce::Identifier isStateAProperty { StateIds::isStateA };

    bool isParamWithId (const juce::ValueTree& child, const juce::String& id)
    {
        return child.hasType (paramType) && child.getProperty (idProperty).toString() == id;
    }
}

std::unique_ptr<juce::XmlElement> decodeBinaryXml (const void* data, size_t sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= binaryXmlHeaderSize)
        return {};

    const auto* bytes = static_cast<const char*> (data);

    if (juce::ByteOrder::littleEndianInt (bytes) != binaryXmlMagic)
        return {};

    // The length is claimed by the data itself. In a 20-byte block the text may take at most 11
    // bytes, leaving 8 for the header and 1 for the zero. The size check above keeps the
    // subtraction from wrapping round.
    const auto textLength = (size_t) juce::ByteOrder::littleEndianInt (bytes + 4);

    // The text and its terminating zero must both lie inside what we were given; the decoder then
    // never looks past that zero, whatever the bytes before it claim.
    if (textLength == 0 || textLength > sizeInBytes - binaryXmlHeaderSize - 1
        || textLength > (size_t) std::numeric_limits<int>::max())
        return {};

    const auto* text = bytes + binaryXmlHeaderSize;

    if (text[textLength] != 0 || ! juce::CharPointer_UTF8::isValidString (text, (int) textLength))
        return {};

    return parseParameterXml (juce::String::fromUTF8 (text, (int) textLength));
}

std::unique_ptr<juce::XmlElement> decodeBinaryXml (const juce::MemoryBlock& block)
{
    return decodeBinaryXml (block.getData(), block.getSize());
}

void stripStateTree (juce::ValueTree& tree)
{
    tree.removeProperty (isStateAProperty, nullptr);
    removeParamsWithId (tree, "Bypass");
}

void removeParamsWithId (juce::ValueTree& tree, const juce::String& id)
{
    // Runs backwards because a removal shifts later children down by one; going forwards would
    // skip the child after each removed one.
    for (int i = tree.getNumChildren(); --i >= 0;)
        if (isParamWithId (tree.getChild (i), id))
            tree.removeChild (i, nullptr);
}

// Earlier entries in the destination go even when the source has none, so false means the
// destination now lacks the parameter. With duplicates in the source, the first one is taken.
bool carryParam (const juce::ValueTree& source, juce::ValueTree& destination, const juce::String& id)
{
    removeParamsWithId (destination, id);

    for (const auto& child : source)
    {
        if (isParamWithId (child, id))
        {
            // A tree node can have only one parent, so a copy is appended and the source keeps its
            // own child.
            destination.appendChild (child.createCopy(), nullptr);
            return true;
        }
    }

    return false;
}

void resetTreeToDefaults (juce::ValueTree& tree, const juce::AudioProcessorValueTreeState& parameters)
{
    // The loop variable is a handle to shared data, so setting a property on it changes the tree
    // itself.
    for (auto child : tree)
    {
        if (child.hasType (paramType))
        {
            if (auto* parameter = parameters.getParameter (child.getProperty (idProperty).toString()))
            {
                const auto& range = parameter->getNormalisableRange();
                // The default is stored normalised while the tree holds real values: with a linear
                // range of -30 to 30, a default of 0.5 becomes 0.
                const auto normalisedDefault = juce::jlimit (0.0f, 1.0f, parameter->getDefaultValue());
                const auto real = range.snapToLegalValue (range.convertFrom0to1 (normalisedDefault));
                child.setProperty (valueProperty, (double) real, nullptr);
            }
        }

        resetTreeToDefaults (child, parameters);
    }
}

bool treeToStateData (const juce::ValueTree& tree, juce::MemoryBlock& out)
{
    // Emptying the block first ensures that a failure leaves no earlier data behind.
    out.reset();

    const auto xml = tree.createXml();

    if (xml == nullptr)
        return false;

    juce::AudioProcessor::copyXmlToBinary (*xml, out);
    return ! out.isEmpty();
}

bool decodeBase64Block (const juce::String& text, juce::MemoryBlock& out)
{
    static const juce::String alphabet (".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+");
    constexpr int maxCountDigits = 10;

    const auto dot = text.indexOfChar ('.');

    if (dot <= 0 || dot > maxCountDigits || ! text.substring (0, dot).containsOnly ("0123456789"))
        return false;

    const auto count = text.substring (0, dot).getLargeIntValue();
    const auto payload = text.substring (dot + 1);

    // Each character carries 6 bits, so the payload length must be the byte count times 8 divided
    // by 6, rounded up: 4 bytes need 6 characters. Checking this before decoding stops a large
    // count with little text from causing a large allocation.
    if (((count * 8) + 5) / 6 != (juce::int64) payload.length() || ! payload.containsOnly (alphabet))
        return false;

    return out.fromBase64Encoding (text) && (juce::int64) out.getSize() == count;
}

juce::ValueTree treeFromXml (const juce::XmlElement& xml)
{
    static const juce::String base64Prefix ("base64:");

    if (xml.isTextElement())
        return {};

    juce::ValueTree tree (xml.getTagName());

    for (int i = 0; i < xml.getNumAttributes(); ++i)
    {
        auto name = xml.getAttributeName (i);
        juce::var value (xml.getAttributeValue (i));
        juce::MemoryBlock binary;

        // An attribute that has the prefix but does not decode stays as plain text under its full
        // name.
        if (name.startsWith (base64Prefix) && decodeBase64Block (value.toString(), binary))
        {
            name = name.substring (base64Prefix.length());
            value = std::move (binary);
        }

        // Removing the prefix can make two attributes share a name, such as "base64:x" and "x";
        // the first one in the document wins.
        if (! tree.hasProperty (name))
            tree.setProperty (name, value, nullptr);
    }

    for (auto* child : xml.getChildIterator())
        if (! child->isTextElement())
            tree.appendChild (treeFromXml (*child), nullptr);

    return tree;
}

juce::ValueTree stateDataToTree (const juce::MemoryBlock& block)
{
    if (block.isEmpty())
        return {};

    if (const auto xml = decodeBinaryXml (block))
        return treeFromXml (*xml);

    return {};
}

bool isValidStateBlock (const juce::MemoryBlock& block, const juce::Identifier& parameterTreeType)
{
    // Only decoding and the root type are tested here; the children are not checked against the
    // parameters.
    const auto tree = stateDataToTree (block);
    return tree.isValid() && tree.hasType (parameterTreeType);
}
