/*
 * Defines the two less-than orders for sorting presets: by name alone, or with the default
 * reference ahead.
 */
#include "PresetEntry.h"

#include "state/PresetLibrary.h"

bool comparePresetNames (const juce::String& a, const juce::String& b)
{
    return a.toLowerCase().compareNatural (b.toLowerCase()) < 0;
}

bool comparePresetEntries (const PresetEntry& a, const PresetEntry& b, bool pinDefault)
{
    if (pinDefault)
    {
        const auto aIsDefault = a.ref.equalsIgnoreCase (PresetLibrary::defaultPresetRef);
        const auto bIsDefault = b.ref.equalsIgnoreCase (PresetLibrary::defaultPresetRef);

        // If both or neither are the default, the names decide.
        if (aIsDefault != bIsDefault)
            return aIsDefault;
    }

    return comparePresetNames (a.name, b.name);
}
