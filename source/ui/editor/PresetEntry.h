#pragma once

#include <juce_core/juce_core.h>

/** One preset of the editor's list: its reference ("Factory/Default", "User/My Preset"), the text
    shown for it, and whether it is a factory preset. */
struct PresetEntry
{
    juce::String ref;
    juce::String name;
    bool isFactory = false;
};

/** Lower-case natural order (digit runs compare as numbers). */
bool comparePresetNames (const juce::String& a, const juce::String& b);

/** Natural order of the names in lower case; with `pinDefault` the factory default comes first. */
bool comparePresetEntries (const PresetEntry& a, const PresetEntry& b, bool pinDefault);
