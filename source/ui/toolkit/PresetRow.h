#pragma once

#include <juce_core/juce_core.h>

namespace OstDialog
{
/** One row of the preset menu, as the editor builds it. */
struct PresetRow
{
    enum Kind
    {
        groupHeader = 0,
        preset = 1,
        separator = 2,
        saveAction = 3,
        deleteAction = 4
    };

    int kind = preset;
    /** Header: the group name (its key in the folded-groups map); preset: its reference; else empty. */
    juce::String id;
    /** Header: the group name in upper case; preset: the name shown; else empty. */
    juce::String label;
    /** Preset: it is the current state's preset. */
    bool selected = false;
    /** Preset: it is a factory preset. */
    bool isFactory = false;

    /** The key of a header in the folded-groups map: its id, or its label when the id is empty. */
    const juce::String& groupKey() const noexcept { return id.isNotEmpty() ? id : label; }
};
}
