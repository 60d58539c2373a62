#pragma once

#include <juce_core/juce_core.h>

#include <array>

/** The developer tuning values: 53 named floats with defaults and clamp ranges.

    They are not host parameters and are never saved; the audio path does not read them. Message
    thread only.
*/
class DevTuningStore
{
public:
    static constexpr int numEntries = 53;

    struct Entry
    {
        const char* id;
        float defaultValue, minValue, maxValue;
    };

    static const std::array<Entry, numEntries>& entries();

    DevTuningStore();

    /** Puts every entry back to its default. */
    void resetToDefaults();

    /** Stores the value clamped to the entry's range; ignores unknown ids (case-sensitive) and
        non-finite values. */
    void setValue (const juce::String& id, float value);

    /** The stored value, or 0 for an unknown id. */
    float getValue (const juce::String& id) const;

private:
    static int indexOf (const juce::String& id);

    std::array<float, numEntries> values {};
};
