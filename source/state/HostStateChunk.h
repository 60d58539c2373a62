#pragma once

#include "AbStateModel.h"

/** The processor's state as the host stores it: the framework's binary XML of "TorvelState" with both
    A/B states, which one is current, their references, dirty flags and baselines, the processor's own
    "Bypass" and the editor settings. The reader also takes an older chunk that is a bare parameter
    tree. Both run under the model's state lock, on whatever thread the host calls them.
*/
class HostStateChunk
{
public:
    explicit HostStateChunk (AbStateModel& modelToUse) : model (modelToUse) {}

    /** Replaces dest with the chunk. */
    void write (juce::MemoryBlock& dest);

    /** Restores a chunk. Anything that does not decode, has an unknown root or holds no usable state
        is ignored and leaves the parameters, both states and the settings exactly as they were.
        Returns whether the chunk was applied.
    */
    bool read (const void* data, int sizeInBytes);

    /** Whether read would restore the chunk; changes nothing. */
    bool accepts (const void* data, size_t sizeInBytes) const;

private:
    /** A chunk decoded and checked, ready to be committed. */
    struct Restore
    {
        std::array<RestoredStateSlot, 2> records;
        int chosen = 0;
        bool bypassOn = false;
        bool shortcutsOn = true;
        std::optional<bool> infoPanelShown;
    };

    std::optional<Restore> decode (const void* data, size_t sizeInBytes) const;
    std::optional<Restore> decodeTorvelState (const juce::XmlElement& root) const;
    void readSlot (const juce::XmlElement& root, const juce::XmlElement* uiState, const juce::String& suffix,
                   RestoredStateSlot& record) const;
    float liveBypassValue() const;

    AbStateModel& model;
};
