#pragma once

#include "StateTreeHelpers.h"

#include <vector>

/** One state as the host chunk reader has decoded and checked it, before anything is applied. */
struct RestoredStateSlot
{
    /** The checked, normalised and stripped state data block. */
    juce::MemoryBlock data;
    /** The state's tree while it is checked. */
    juce::ValueTree tree;
    juce::String presetRef { StateIds::defaultPresetRef };
    /** Normalised baseline values in tracked-parameter order. */
    std::vector<float> baseline;
    /** The chunk held a usable state for this slot. */
    bool valid = false;
    /** The state's saved dirty flag. */
    bool dirty = false;
};
