#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** The editor's state clipboard: one record per loaded plug-in library, shared by every instance and
    editor in the process, so a state copied in one instance can be pasted into another. Every access
    holds `lock`; when the processor's state lock is needed too, `lock` is taken first. */
struct StateClipboard
{
    juce::CriticalSection lock;
    juce::MemoryBlock data;
    juce::String presetRef;
    bool dirty = false;
    bool hasBaseline = false;
    std::vector<float> baseline;
};

/** The process-wide clipboard, made on first use and destroyed when the library unloads. */
StateClipboard& stateClipboardLock();
