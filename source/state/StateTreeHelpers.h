#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** Helpers on parameter trees and on state data blocks (a "PARAMETERS_V2" tree without the property
    "isStateA" and without "Bypass", in the framework's binary XML). Shared by the A/B model and the
    host state chunk. Message thread only.
*/
namespace StateIds
{
    inline constexpr const char* treeType        = "PARAMETERS_V2";
    inline constexpr const char* paramType       = "PARAM";
    inline constexpr const char* idProperty      = "id";
    inline constexpr const char* valueProperty   = "value";
    inline constexpr const char* isStateA        = "isStateA";
    inline constexpr const char* defaultPresetRef = "Factory/Default";
}

/** Decodes the framework's binary XML ("VC2!", a 32-bit text length, the UTF-8 text, a zero byte).
    Nothing beyond what the framing proves is trusted: the text and its terminating zero must lie inside
    the given size and be valid UTF-8, and the text is parsed without document type declarations.
    Returns null for anything else.
*/
std::unique_ptr<juce::XmlElement> decodeBinaryXml (const void* data, size_t sizeInBytes);
std::unique_ptr<juce::XmlElement> decodeBinaryXml (const juce::MemoryBlock& block);

/** Removes the property "isStateA" and every top-level "Bypass" PARAM. */
void stripStateTree (juce::ValueTree& tree);

/** Removes every direct "PARAM" child whose "id" is the given id; nested trees are not searched. */
void removeParamsWithId (juce::ValueTree& tree, const juce::String& id);

/** Replaces the destination's PARAMs of the id by a deep copy of the source's first one, appended
    last. Returns false (the destination then holds none) when the source has no such PARAM.
*/
bool carryParam (const juce::ValueTree& source, juce::ValueTree& destination, const juce::String& id);

/** Sets every PARAM of the tree, at any depth, that names a parameter to that parameter's default in
    real units. PARAMs of unknown ids keep their value.
*/
void resetTreeToDefaults (juce::ValueTree& tree, const juce::AudioProcessorValueTreeState& parameters);

/** Encodes a tree as a state data block. False (with the block cleared or empty) when it cannot. */
bool treeToStateData (const juce::ValueTree& tree, juce::MemoryBlock& out);

/** Decodes the framework's base-64 form of a block (juce::MemoryBlock::toBase64Encoding: the byte
    count, ".", then exactly the 6-bit groups of that many bytes). Anything else is refused before the
    framework's decoder sees it: that decoder sizes its block from the count alone, so a damaged count
    could ask for any amount of memory.
*/
bool decodeBase64Block (const juce::String& text, juce::MemoryBlock& out);

/** The tree of an XML element as juce::ValueTree::fromXml builds it, except that a "base64:" attribute
    becomes a binary property only when its text passes decodeBase64Block (fromXml hands any such text
    to the framework's decoder, which a damaged count makes throw); otherwise it stays a text property.
    A repeated attribute keeps its first value, the one the framework's tree and XML lookups return.
*/
juce::ValueTree treeFromXml (const juce::XmlElement& xml);

/** The tree a state data block holds, or an invalid tree when it does not decode. */
juce::ValueTree stateDataToTree (const juce::MemoryBlock& block);

/** A block is valid when it decodes to a tree whose type is the parameter tree's type. */
bool isValidStateBlock (const juce::MemoryBlock& block, const juce::Identifier& parameterTreeType);
