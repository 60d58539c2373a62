#pragma once

#include "PresetEntry.h"

#include <map>
#include <vector>

/** The presets grouped for the menu: a group per folder, and the user presets (with any reference
    that has no usable folder) outside the groups. Built for each menu opening. */
struct PresetTree
{
    std::map<juce::String, std::vector<PresetEntry>> groups;
    std::vector<PresetEntry> ungrouped;
};
