#pragma once

#include "RestoredStateSlot.h"
#include "SuppressionWindow.h"
#include "processor/ParameterIds.h"

#include <array>
#include <atomic>
#include <functional>
#include <optional>

/** The two A/B parameter states of one processor: which one is live in the parameter tree, the other
    one's stored data block, and per state its preset reference, baseline and unsaved-change tracking.

    Slot 0 is A, 1 is B; every slot argument is clamped (negative means A, above 1 means B). All
    operations run on the message thread (the host may deliver its state calls on a thread of its own)
    and take the processor's recursive state lock, under it the spin lock of the data blocks, under that
    the parameter tree's own lock. markParameterChanged and the plain flag readers take no lock and may
    run on any thread, the audio thread included.
*/
class AbStateModel
{
public:
    static constexpr int numTracked = ParamIds::numTracked;
    using Baseline = std::array<float, numTracked>;

    /** The model works on the given tree under the given lock; notify asks the editor to refresh and
        must be callable from any thread without locking.
    */
    AbStateModel (juce::AudioProcessorValueTreeState& parameters, juce::CriticalSection& stateLock,
                  std::function<void()> notify);

    //==============================================================================
    /** Makes A current and captures the live parameters into both stored blocks. */
    void captureInitialStates();

    /** Looks up the tracked parameters and registers the listener with each one that exists. */
    void attachTrackedParameters (juce::AudioProcessorValueTreeState::Listener& listener);

    /** Removes the listener from every tracked id registered by attachTrackedParameters. */
    void detachTrackedParameters (juce::AudioProcessorValueTreeState::Listener& listener);

    //==============================================================================
    bool isStateAActive() const noexcept { return isStateA.load(); }
    int getCurrentSlot() const noexcept { return isStateA.load() ? 0 : 1; }
    juce::String getStatePresetRef (int slot) const;
    bool isStateDirty (int slot) const noexcept { return dirty[(size_t) clampSlot (slot)].load(); }
    bool hasStateBaseline (int slot) const noexcept { return hasBaseline[(size_t) clampSlot (slot)].load(); }
    juce::uint32 getDirtyMask (int slot) const noexcept { return dirtyMask[(size_t) clampSlot (slot)].load(); }
    /** True once both data blocks hold captured states. */
    bool hasCapturedStates() const;

    /** Stores the live values as A (or B) and makes B (or A) live; nothing happens when it already is. */
    void selectStateA();
    void selectStateB();

    /** Copies data, reference, dirty flag and baseline; equal slots succeed without a change. */
    bool copyState (int sourceSlot, int destinationSlot);

    /** Sets the state's values to the parameter defaults ("Bypass" keeps its value) and its reference
        to "Factory/Default"; the current state gets a fresh baseline, a stored one none. */
    bool resetStateToDefaults (int slot);

    /** The state's data block; for the current state taken fresh from the live parameters. */
    bool getStateData (int slot, juce::MemoryBlock& out) const;

    /** Replaces the state's values (applied live when it is current); reference, baseline and dirty
        flag stay as they were. False, with nothing changed, for a block that is not a parameter state. */
    bool setStateData (int slot, const juce::MemoryBlock& data);

    /** Sets reference (trimmed, "Factory/Default" when empty), flags and baseline (missing values 0,
        values clamped to 0..1); the mask follows at the slot's next recompute. */
    void setStateMetadata (int slot, const juce::String& presetRef, bool isDirty, bool baselineIsValid,
                           const std::vector<float>& values);

    /** Exactly 17 values, valid or not. */
    void getStateBaseline (int slot, std::vector<float>& out) const;

    /** After a preset load: the current state's reference, and its baseline from the live values. */
    void setCurrentPresetRef (const juce::String& presetRef);

    //==============================================================================
    /** Builds the baseline when the state has none: from its stored data, else the live values. */
    void ensureBaseline (int slot);

    /** Baseline = the live values; the state becomes clean. */
    void captureBaseline (int slot);

    /** Baseline = the values of the state's stored block; false, with nothing changed, when the block
        does not decode. */
    bool baselineFromStoredState (int slot);

    /** Rewrites the slot's mask and flag from the live values (the caller passes the current slot). */
    void recomputeDirtyMask (int slot);

    /** The lock-free part of the parameter listener: updates the current state's bit of the id.
        Any thread; no lock, no allocation. */
    void markParameterChanged (const juce::String& parameterId) noexcept;

    //==============================================================================
    bool isValidStateData (const juce::MemoryBlock& block) const;

    /** Makes the block's values live, "Bypass" kept at its live value. */
    bool applyStateData (const juce::MemoryBlock& block);

    /** The live parameters as a state data block (empty when they cannot be encoded). */
    void captureLiveState (juce::MemoryBlock& out) const;

    //==============================================================================
    /** Editor settings, saved in the host chunk. Any thread. */
    bool isInfoPanelVisible() const noexcept { return infoPanelVisible.load(); }
    void setInfoPanelVisible (bool shouldBeVisible) noexcept { infoPanelVisible.store (shouldBeVisible); }
    bool areUiShortcutsEnabled() const noexcept { return uiShortcutsEnabled.load(); }
    void setUiShortcutsEnabled (bool shouldBeEnabled) noexcept { uiShortcutsEnabled.store (shouldBeEnabled); }

    //==============================================================================
    /** What the host chunk stores of one state. */
    struct SavedState
    {
        juce::MemoryBlock data;
        juce::String presetRef;
        bool dirty = false;
        bool hasBaseline = false;
        Baseline baseline {};
    };

    /** Refreshes the current state's stored block from the live values, then returns both states. */
    std::array<SavedState, 2> snapshotForHost();

    /** Commits a host chunk whose two records have been checked: swaps the blocks in, makes the chosen
        state live, sets "Bypass", the settings and both states' metadata, then recomputes. */
    void restoreFromHost (std::array<RestoredStateSlot, 2>& records, int chosenSlot, bool bypassOn,
                          bool shortcutsOn, std::optional<bool> infoPanelShown);

    const juce::AudioProcessorValueTreeState& getParameterTree() const noexcept { return parameters; }
    juce::CriticalSection& getStateLock() const noexcept { return stateLock; }
    const juce::String& getTrackedParamId (int index) const noexcept { return trackedParamIds[(size_t) index]; }
    const juce::RangedAudioParameter* getTrackedParameter (int index) const noexcept { return trackedParams[(size_t) index]; }

    static int clampSlot (int slot) noexcept { return slot <= 0 ? 0 : 1; }

private:
    void selectState (int target);
    bool applyDecodedState (const juce::MemoryBlock& block);
    bool isCurrent (int slot) const noexcept { return slot == getCurrentSlot(); }
    void setPresetRefOf (int slot, const juce::String& presetRef);
    bool trackedValueDiffers (int index, int slot) const noexcept;

    juce::AudioProcessorValueTreeState& parameters;
    juce::CriticalSection& stateLock;
    std::function<void()> notify;

    std::array<std::atomic<juce::uint32>, 2> dirtyMask {};
    std::array<juce::MemoryBlock, 2> stateData;
    juce::SpinLock stateDataLock;
    std::atomic<bool> isStateA { true };
    bool stateDataCaptured = false;
    std::array<juce::String, 2> presetRef { StateIds::defaultPresetRef, StateIds::defaultPresetRef };
    std::atomic<bool> infoPanelVisible { false };
    std::atomic<bool> uiShortcutsEnabled { true };
    std::array<std::atomic<bool>, 2> dirty {};
    // The listener reads the current state's baseline without the state lock, so these are atomics too.
    std::array<std::atomic<bool>, 2> hasBaseline {};
    std::array<std::array<std::atomic<float>, numTracked>, 2> baseline {};
    std::array<juce::String, numTracked> trackedParamIds;
    std::array<juce::RangedAudioParameter*, numTracked> trackedParams {};
    SuppressionWindow dirtyTrackingSuppressedUntil;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AbStateModel)
};
