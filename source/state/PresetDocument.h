#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** The rules by which a preset document or a stored parameter state is accepted and brought into the
    shape of the processor's parameter tree. Preset loading and the host-state reader share them.
    Message thread only.
*/
namespace PresetDocument
{
    /** The ids older preset files used, accepted on load and converted to the current ids. */
    inline constexpr const char* legacyClipper    = "Clipper";
    inline constexpr const char* legacyInGain     = "InGain";
    inline constexpr const char* legacyOutGain    = "OutGain";
    inline constexpr const char* legacyRatioFloat = "RatioFloat";

    /** The four legacy ids, as preset loading passes them to validatePresetXml. */
    juce::StringArray legacyParamIds();
}

/** Parses a plain decimal number: optional sign, digits with an optional fraction (at least one digit
    in all), an optional exponent, surrounding white space allowed. Hexadecimal, "inf", "nan", commas,
    unit suffixes and values beyond the range of a double are rejected. On false, value is untouched.
*/
bool parseStrictNumber (const juce::String& text, double& value);

/** Parses XML text into its document element, refusing malformed UTF-8, document type declarations
    (so no entity can expand or pull in another file) and nesting deeper than a stored parameter state
    ever has. Returns null for anything unparsable.
*/
std::unique_ptr<juce::XmlElement> parseParameterXml (const juce::String& text);

/** Checks the children of a parsed state document: each one an empty "PARAM" element (tag compared
    ignoring case) with a non-empty "id" naming a parameter of the tree or one of the legacy ids, and a
    "value" that parseStrictNumber accepts; a repeated id must repeat the same number.
*/
bool validateParamElements (const juce::XmlElement& document,
                            const juce::AudioProcessorValueTreeState& parameters,
                            const juce::StringArray& legacyIds);

/** Accepts a parsed document whose root matches the parameter tree's type (ignoring case) and whose
    children pass validateParamElements. Root attributes are ignored.
*/
bool validatePresetXml (const juce::XmlElement& document,
                        const juce::AudioProcessorValueTreeState& parameters,
                        const juce::StringArray& legacyIds);

/** Clamps the value to the parameter's range and snaps it to a legal value of that range. */
float snapToParamRange (const juce::RangedAudioParameter& parameter, double value);

/** Sets "value" on the first child whose "id" is the given id (case-sensitive), appending a new
    "PARAM" child for it when there is none. No undo manager.
*/
void setOrAddParam (juce::ValueTree& tree, const juce::String& id, double value);

/** Copies a legacy gain, clamped to -30..30 dB, into the new id. The old child stays in the tree. */
void migrateLegacyGain (juce::ValueTree& tree, const juce::String& oldId, const juce::String& newId);

/** Converts every legacy id of a preset tree into the current parameters; a legacy value wins over a
    value the tree also holds under the new id. The legacy children stay (normalisation drops them).
*/
void convertLegacyParams (juce::ValueTree& tree);

/** Brings a state tree into the shape of the parameter tree: drops children naming no parameter, an
    ignored id or an id seen before, clamps and snaps every value, and appends the missing parameters
    at their defaults. Fails, leaving the tree as it was, when the tree's type is not exactly the
    parameter tree's or a kept value is not a strict number.
*/
bool normaliseStateTree (juce::ValueTree& tree,
                         const juce::AudioProcessorValueTreeState& parameters,
                         const juce::StringArray& ignoredIds);
