/*
 * Switches a processor between two parameter sets by capturing the live tree into one stored block
 * and decoding the other into the tree. The live values count for the current slot, so its stored
 * block may lag behind until a switch or a host snapshot captures them. Dirty tracking compares
 * live values with a baseline per slot: markParameterChanged updates one bit without locks,
 * recomputeDirtyMask rebuilds the whole mask under the state lock. attachTrackedParameters has to
 * run before baselines are captured, because a capture reads the parameter pointers it fills in.
 */
#include "AbStateModel.h"

#include "DirtyRules.h"

#include <cmath>

namespace
{
    // In milliseconds. captureBaseline and baselineFromStoredState open a window of this length
    // before they write and end it with clear; markParameterChanged ignores changes while it is
    // open.
    constexpr int baselineCaptureWindowMs = 200;

    // The finite test is needed because jlimit passes NaN through. So 1.7 becomes 1, -0.2 becomes
    // 0, and NaN or infinity becomes 0.
    float clampUnit (float v) noexcept
    {
        // A non-finite baseline would compare unequal to everything and keep a state dirty forever.
        return std::isfinite (v) ? juce::jlimit (0.0f, 1.0f, v) : 0.0f;
    }

    juce::String presetRefOrDefault (const juce::String& presetRef)
    {
        // Trimming comes before the emptiness test, so a reference of only spaces also becomes the
        // default.
        const auto trimmed = presetRef.trim();
        return trimmed.isEmpty() ? juce::String (StateIds::defaultPresetRef) : trimmed;
    }
}

AbStateModel::AbStateModel (juce::AudioProcessorValueTreeState& tree, juce::CriticalSection& lock,
                            std::function<void()> notifyFunction)
    : parameters (tree), stateLock (lock), notify (std::move (notifyFunction))
{
}

//==============================================================================
void AbStateModel::captureInitialStates()
{
    const juce::ScopedLock sl (stateLock);
    isStateA.store (true);

    {
        // captureLiveState takes the state lock again inside the spin lock. That works because
        // this thread already holds the re-entrant state lock; taking the spin lock first could
        // deadlock with the other methods.
        const juce::SpinLock::ScopedLockType dataLock (stateDataLock);
        captureLiveState (stateData[0]);
        captureLiveState (stateData[1]);
    }

    stateDataCaptured = true;
}

void AbStateModel::attachTrackedParameters (juce::AudioProcessorValueTreeState::Listener& listener)
{
    // One index means the same parameter in trackedParamIds, trackedParams, the baselines and the
    // mask bits, so the order of ParamIds::trackedParamIds also fixes the order of the baseline
    // values passed in and out.
    for (size_t i = 0; i < (size_t) numTracked; ++i)
    {
        trackedParamIds[i] = ParamIds::trackedParamIds[i];
        // Stays null when the tree has no such parameter, while the id is still stored; code that
        // dereferences the pointer has to test it first.
        trackedParams[i] = parameters.getParameter (trackedParamIds[i]);

        if (trackedParams[i] != nullptr)
            parameters.addParameterListener (trackedParamIds[i], &listener);
    }
}

void AbStateModel::detachTrackedParameters (juce::AudioProcessorValueTreeState::Listener& listener)
{
    // The ids are empty strings until attachTrackedParameters has run, so an earlier call does
    // nothing.
    for (const auto& id : trackedParamIds)
        if (id.isNotEmpty())
            parameters.removeParameterListener (id, &listener);
}

//==============================================================================
juce::String AbStateModel::getStatePresetRef (int slot) const
{
    const juce::ScopedLock sl (stateLock);
    return presetRef[(size_t) clampSlot (slot)];
}

bool AbStateModel::hasCapturedStates() const
{
    const juce::ScopedLock sl (stateLock);
    return stateDataCaptured;
}

void AbStateModel::selectStateA() { selectState (0); }
void AbStateModel::selectStateB() { selectState (1); }

// Captures the outgoing values before anything changes, then makes the target current and applies
// its block. The target must be 0 or 1, because it is used as an index without clamping.
void AbStateModel::selectState (int target)
{
    const juce::ScopedLock sl (stateLock);

    if (isCurrent (target))
        return;

    const auto previous = 1 - target;

    {
        const juce::SpinLock::ScopedLockType dataLock (stateDataLock);
        captureLiveState (stateData[(size_t) previous]);
    }

    juce::MemoryBlock incoming;

    {
        const juce::SpinLock::ScopedLockType dataLock (stateDataLock);
        incoming = stateData[(size_t) target];
    }

    // The flag changes before the block is applied, so listener calls made while the tree is
    // replaced are compared with the target's baseline, and applyDecodedState writes the new flag
    // into the tree.
    isStateA.exchange (target == 0);

    // An unreadable stored block still switches; the live values then become the new state's.
    applyDecodedState (incoming);

    // A slot without a baseline, for example one that was reset to defaults while stored, takes
    // the values that are live now as its baseline and starts clean.
    if (! hasBaseline[(size_t) target].load())
        captureBaseline (target);

    // Rebuilt in full because the slot's mask can be out of date: setStateMetadata, which
    // copyState uses, sets the dirty flag but not the mask.
    recomputeDirtyMask (target);
    dirtyTrackingSuppressedUntil.clear();
    notify();
}

bool AbStateModel::copyState (int sourceSlot, int destinationSlot)
{
    const juce::ScopedLock sl (stateLock);
    const auto source = clampSlot (sourceSlot);
    const auto destination = clampSlot (destinationSlot);

    if (source == destination)
        return true;

    juce::MemoryBlock block;

    // For a current source this reads the live values, so unsaved edits are copied too.
    if (! getStateData (source, block))
        return false;

    std::vector<float> values;
    getStateBaseline (source, values);

    if (! setStateData (destination, block))
        return false;

    // Written after the data, because applying the data to a current destination calls the
    // parameter listeners, which can change its dirty flag. A failure above leaves the
    // destination's metadata as it was.
    setStateMetadata (destination, getStatePresetRef (source), dirty[(size_t) source].load(),
                      hasBaseline[(size_t) source].load(), values);
    return true;
}

bool AbStateModel::resetStateToDefaults (int slotArgument)
{
    const juce::ScopedLock sl (stateLock);
    const auto slot = clampSlot (slotArgument);

    // Starts from a copy of the live tree whichever slot is reset; the live parameters change only
    // if setStateData applies the result to the current slot.
    auto defaults = parameters.copyState();
    resetTreeToDefaults (defaults, parameters);
    stripStateTree (defaults);

    juce::MemoryBlock block;

    if (! treeToStateData (defaults, block) || ! setStateData (slot, block))
        return false;

    // captureBaseline reads the live parameters, which hold the new defaults only when the slot is
    // current. A stored slot gets its baseline later, from ensureBaseline or at the next switch to
    // it.
    if (isCurrent (slot))
        captureBaseline (slot);
    else
        hasBaseline[(size_t) slot].store (false);

    presetRef[(size_t) slot] = StateIds::defaultPresetRef;
    dirtyMask[(size_t) slot].store (0);
    dirty[(size_t) slot].store (false);
    notify();
    return true;
}

bool AbStateModel::getStateData (int slotArgument, juce::MemoryBlock& out) const
{
    const juce::ScopedLock sl (stateLock);
    const auto slot = clampSlot (slotArgument);

    if (isCurrent (slot))
    {
        captureLiveState (out);
    }
    else
    {
        const juce::SpinLock::ScopedLockType dataLock (stateDataLock);
        out = stateData[(size_t) slot];
    }

    // By now out has been overwritten, even when the result is false.
    return isValidStateData (out);
}

bool AbStateModel::setStateData (int slotArgument, const juce::MemoryBlock& data)
{
    const juce::ScopedLock sl (stateLock);
    const auto slot = clampSlot (slotArgument);

    if (! isValidStateData (data))
        return false;

    // Decoding, stripping and encoding again gives the stored block the same form as one from
    // captureLiveState.
    auto tree = stateDataToTree (data);
    stripStateTree (tree);

    juce::MemoryBlock block;

    if (! treeToStateData (tree, block))
        return false;

    {
        const juce::SpinLock::ScopedLockType dataLock (stateDataLock);
        stateData[(size_t) slot] = block;
    }

    // The spin lock is released by now, so it is not held while the tree is replaced and its
    // listeners run.
    if (isCurrent (slot))
        applyDecodedState (block);

    return true;
}

void AbStateModel::setStateMetadata (int slotArgument, const juce::String& newPresetRef, bool isDirty,
                                     bool baselineIsValid, const std::vector<float>& values)
{
    const juce::ScopedLock sl (stateLock);
    const auto slot = (size_t) clampSlot (slotArgument);

    presetRef[slot] = presetRefOrDefault (newPresetRef);
    hasBaseline[slot].store (baselineIsValid);

    // Values beyond numTracked are ignored. With values of 0.25 and 1.7, the first two entries
    // become 0.25 and 1, and the rest become 0.
    for (size_t i = 0; i < (size_t) numTracked; ++i)
        baseline[slot][i].store (i < values.size() ? clampUnit (values[i]) : 0.0f);

    dirty[slot].store (isDirty);
    notify();
}

void AbStateModel::getStateBaseline (int slotArgument, std::vector<float>& out) const
{
    const juce::ScopedLock sl (stateLock);
    const auto slot = (size_t) clampSlot (slotArgument);

    out.resize ((size_t) numTracked);

    for (size_t i = 0; i < (size_t) numTracked; ++i)
        out[i] = baseline[slot][i].load();
}

void AbStateModel::setCurrentPresetRef (const juce::String& newPresetRef)
{
    const juce::ScopedLock sl (stateLock);
    const auto slot = getCurrentSlot();

    presetRef[(size_t) slot] = presetRefOrDefault (newPresetRef);
    // The loaded values must be live before this call, because the baseline is read from the
    // parameters and not from the preset.
    captureBaseline (slot);
    dirtyTrackingSuppressedUntil.clear();
    notify();
}

//==============================================================================
void AbStateModel::ensureBaseline (int slotArgument)
{
    const juce::ScopedLock sl (stateLock);
    const auto slot = clampSlot (slotArgument);

    if (hasBaseline[(size_t) slot].load())
        return;

    // For a stored slot the live values belong to the other state, so its own block is tried first
    // and they serve only when it does not decode.
    if (! isCurrent (slot) && baselineFromStoredState (slot))
        return;

    captureBaseline (slot);
}

void AbStateModel::captureBaseline (int slotArgument)
{
    const juce::ScopedLock sl (stateLock);
    const auto slot = (size_t) clampSlot (slotArgument);

    dirtyTrackingSuppressedUntil.extend (baselineCaptureWindowMs);

    // Entries are normalised values. A missing parameter gets 0, which is not compared later
    // because the dirty checks skip null pointers.
    for (size_t i = 0; i < (size_t) numTracked; ++i)
        baseline[slot][i].store (trackedParams[i] != nullptr ? clampUnit (trackedParams[i]->getValue()) : 0.0f);

    // Set after the values, so that a listener that sees the first baseline of a slot as valid
    // also reads its complete values.
    hasBaseline[slot].store (true);
    dirtyMask[slot].store (0);
    dirty[slot].store (false);
    dirtyTrackingSuppressedUntil.clear();
}

bool AbStateModel::baselineFromStoredState (int slotArgument)
{
    const juce::ScopedLock sl (stateLock);
    const auto slot = (size_t) clampSlot (slotArgument);

    // Every writer of the blocks holds the state lock, so the spin lock is not needed to read one.
    const auto xml = stateData[slot].isEmpty() ? nullptr : decodeBinaryXml (stateData[slot]);

    if (xml == nullptr)
        return false;

    dirtyTrackingSuppressedUntil.extend (baselineCaptureWindowMs);

    for (size_t i = 0; i < (size_t) numTracked; ++i)
    {
        // Stands for a value not found. An existing parameter then gets its default, also when the
        // stored value is unreadable; for a missing one, clampUnit turns the -1 into 0.
        auto v = -1.0f;

        if (! findParamValueNormalised (*xml, trackedParamIds[i], v, trackedParams[i]) && trackedParams[i] != nullptr)
            v = clampUnit (trackedParams[i]->getDefaultValue());

        baseline[slot][i].store (clampUnit (v));
    }

    hasBaseline[slot].store (true);
    dirtyMask[slot].store (0);
    dirty[slot].store (false);
    dirtyTrackingSuppressedUntil.clear();
    return true;
}

// Callers must test the parameter pointer for null first. Both sides are snapped to the display
// step before they are compared: with the 0.1 step of Attack, a live 10.04 against a baseline of
// 10.0 snaps to an equal value, while 10.06 snaps to 10.1 and counts as a change.
bool AbStateModel::trackedValueDiffers (int index, int slot) const noexcept
{
    const auto& id = trackedParamIds[(size_t) index];
    const auto live = snapNormalisedToDisplayStep (parameters, id, trackedParams[(size_t) index]->getValue());
    const auto base = snapNormalisedToDisplayStep (parameters, id, baseline[(size_t) slot][(size_t) index].load());
    return ! valuesMatchForDirty (parameters, id, live, base);
}

void AbStateModel::recomputeDirtyMask (int slotArgument)
{
    const juce::ScopedLock sl (stateLock);
    const auto slot = clampSlot (slotArgument);
    auto& flag = dirty[(size_t) slot];

    // Without a baseline there is nothing to compare with, so the slot counts as clean.
    if (! hasBaseline[(size_t) slot].load())
    {
        dirtyMask[(size_t) slot].store (0);
        flag.store (false);
        return;
    }

    juce::uint32 mask = 0;

    // Bit i stands for tracked index i: differences at indices 0 and 3 give a mask of 9. The mask
    // has 32 bits, so numTracked must not exceed 32.
    for (int i = 0; i < numTracked; ++i)
        if (trackedParams[(size_t) i] != nullptr && trackedValueDiffers (i, slot))
            mask |= 1u << i;

    dirtyMask[(size_t) slot].store (mask);

    // The editor is notified only when the slot turns from clean to dirty or back, not when just
    // the set of changed parameters differs.
    if (flag.load() != (mask != 0))
    {
        flag.store (mask != 0);
        notify();
    }
}

void AbStateModel::markParameterChanged (const juce::String& parameterId) noexcept
{
    if (dirtyTrackingSuppressedUntil.isOpenAt (juce::Time::getMillisecondCounter()))
        return;

    int index = -1;

    for (int i = 0; i < numTracked && index < 0; ++i)
        if (trackedParamIds[(size_t) i] == parameterId)
            index = i;

    if (index < 0)
        return;

    // Read once, so that the baseline, mask and flag used below belong to one slot even if another
    // thread switches meanwhile.
    const auto slot = getCurrentSlot();

    if (trackedParams[(size_t) index] == nullptr || ! hasBaseline[(size_t) slot].load())
        return;

    const auto bit = 1u << index;
    const auto differs = trackedValueDiffers (index, slot);
    auto& mask = dirtyMask[(size_t) slot];
    auto current = mask.load();
    juce::uint32 updated;

    // Another thread may change a different bit between the load and the store. A failed exchange
    // reloads current, and the bit is applied again to the fresh mask. For index 3 the bit is 8: a
    // mask of 5 becomes 13 when the value differs and returns to 5 when it matches again.
    do
    {
        updated = differs ? (current | bit) : (current & ~bit);
    }
    while (! mask.compare_exchange_weak (current, updated));

    // exchange returns the former flag, so moving a slider further on an already dirty state sends
    // no new notification.
    if (dirty[(size_t) slot].exchange (updated != 0) != (updated != 0))
        notify();
}

//==============================================================================
bool AbStateModel::isValidStateData (const juce::MemoryBlock& block) const
{
    const juce::ScopedLock sl (stateLock);
    return isValidStateBlock (block, parameters.state.getType());
}

bool AbStateModel::applyStateData (const juce::MemoryBlock& block)
{
    const juce::ScopedLock sl (stateLock);
    return applyDecodedState (block);
}

bool AbStateModel::applyDecodedState (const juce::MemoryBlock& block)
{
    const juce::ScopedLock sl (stateLock);
    auto tree = stateDataToTree (block);

    if (! tree.isValid())
        return false;

    stripStateTree (tree);
    // Takes the live bypass value into the incoming tree, so a switch between the states does not
    // change it.
    carryParam (parameters.copyState(), tree, ParamIds::bypass);
    parameters.replaceState (tree);
    // Replacing the state also replaces the root's properties, so the flag has to be written again
    // after it. The null undo manager keeps this out of the undo history.
    parameters.state.setProperty (StateIds::isStateA, isStateA.load(), nullptr);
    return true;
}

void AbStateModel::captureLiveState (juce::MemoryBlock& out) const
{
    const juce::ScopedLock sl (stateLock);
    auto live = parameters.copyState();
    stripStateTree (live);

    // A failed encoding leaves an empty block instead of the old contents.
    if (! treeToStateData (live, out))
        out.reset();
}

//==============================================================================
std::array<AbStateModel::SavedState, 2> AbStateModel::snapshotForHost()
{
    const juce::ScopedLock sl (stateLock);

    {
        // Edits made since the last switch exist only in the live tree, so the current block is
        // refreshed before both are copied out.
        const juce::SpinLock::ScopedLockType dataLock (stateDataLock);
        captureLiveState (stateData[(size_t) getCurrentSlot()]);
    }

    std::array<SavedState, 2> saved;

    for (size_t slot = 0; slot < 2; ++slot)
    {
        {
            const juce::SpinLock::ScopedLockType dataLock (stateDataLock);
            saved[slot].data = stateData[slot];
        }

        saved[slot].presetRef = presetRef[slot];
        saved[slot].dirty = dirty[slot].load();
        saved[slot].hasBaseline = hasBaseline[slot].load();

        for (size_t i = 0; i < (size_t) numTracked; ++i)
            saved[slot].baseline[i] = baseline[slot][i].load();
    }

    return saved;
}

void AbStateModel::restoreFromHost (std::array<RestoredStateSlot, 2>& records, int chosenSlot, bool bypassOn,
                                    bool shortcutsOn, std::optional<bool> infoPanelShown)
{
    constexpr int restoreWindowMs = 300;

    const juce::ScopedLock sl (stateLock);
    const auto chosen = clampSlot (chosenSlot);

    {
        const juce::SpinLock::ScopedLockType dataLock (stateDataLock);
        // After the swap the records hold the model's former blocks; their references, flags and
        // baselines are still read below.
        stateData[0].swapWith (records[0].data);
        stateData[1].swapWith (records[1].data);
    }

    dirtyTrackingSuppressedUntil.extend (restoreWindowMs);
    // Must precede applyStateData, which writes this flag into the tree and triggers listeners
    // that look up the current slot.
    isStateA.store (chosen == 0);
    uiShortcutsEnabled.store (shortcutsOn);

    // Without a value, the panel keeps its present visibility.
    if (infoPanelShown.has_value())
        infoPanelVisible.store (*infoPanelShown);

    applyStateData (stateData[(size_t) chosen]);

    // Follows applyStateData, which would otherwise carry the old live bypass value over.
    if (auto* bypass = parameters.getParameter (ParamIds::bypass))
        bypass->setValueNotifyingHost (bypassOn ? 1.0f : 0.0f);

    for (int slot = 0; slot < 2; ++slot)
        setStateMetadata (slot, records[(size_t) slot].presetRef, records[(size_t) slot].dirty, true,
                          records[(size_t) slot].baseline);

    stateDataCaptured = true;
    // For the chosen slot the comparison with the restored baseline overrides the saved dirty
    // flag; the other slot keeps the flag from its record.
    recomputeDirtyMask (chosen);
    dirtyTrackingSuppressedUntil.clear();
    notify();
}
