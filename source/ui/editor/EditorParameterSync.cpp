// Parameter changes from any thread reach the editor's view through atomic flags and its 16 ms poller.
#include "TorvelAudioProcessorEditor.h"

#include "KnobValueTexts.h"
#include "processor/ParameterIds.h"

#include <algorithm>

namespace
{
    constexpr float bypassDimAlpha = 0.8f;
}

void TorvelAudioProcessorEditor::raisePoller() noexcept
{
    // Called after the specific pending flag is set, so that a poll started by this flag finds the
    // work already marked. Raised first, it could be consumed before there was anything to do.
    poller.pending.store (true);
}

// Does no view work itself: it records what changed and leaves the rest to handleAsyncUpdate.
// Bypass, mode and the three parameters of the loop return early, so they never reach the dirty
// check at the end.
void TorvelAudioProcessorEditor::parameterChanged (const juce::String& parameterID, float newValue)
{
    if (closing)
        return;

    if (parameterID == ParamIds::bypass)
    {
        // The value is stored before its flag. The reader clears the flag and then loads the
        // value, so it can't see the flag with an outdated value.
        lastBypassOn = newValue > 0.5f;
        pendingBypass = true;
        raisePoller();
        return;
    }

    if (parameterID == ParamIds::mode)
    {
        lastModeVintage = newValue > 0.5f;
        pendingMode = true;
        raisePoller();
        return;
    }

    // These three carry no value along, only a flag; handleAsyncUpdate has the current setting
    // looked up when it handles the flag.
    for (auto [id, flag] : { std::pair { ParamIds::safeLimiterMode, &pendingLimiterMode },
                             std::pair { ParamIds::dualMono, &pendingChannelMode },
                             std::pair { ParamIds::kneeType, &pendingKnee } })
    {
        if (parameterID == id)
        {
            flag->store (true);
            raisePoller();
            return;
        }
    }

    // There is no return here: a ratio change refreshes its caption and also goes on to the dirty
    // check.
    if (parameterID == ParamIds::ratio)
    {
        pendingRatio = true;
        raisePoller();
    }

    // While a preset is being applied, its many parameter changes are not edits by the user.
    // loadPreset works out the dirty state once at its end instead.
    if (presetLoadInProgress.load() || applyingChangeCount.load() > 0)
        return;

    if (std::find (trackedIds.begin(), trackedIds.end(), parameterID) != trackedIds.end())
    {
        pendingDirtyCheck = true;
        raisePoller();
    }
}

// Each flag is cleared with exchange before its work starts, so a change that arrives during the
// work sets it again and is handled on a later poll rather than lost. Several changes between two
// polls collapse into one update.
void TorvelAudioProcessorEditor::handleAsyncUpdate()
{
    if (closing)
        return;

    if (pendingBypass.exchange (false))
    {
        bypassDim.toFront (false);

        if (lastBypassOn.load())
            bypassDim.fadeIn (bypassDimAlpha);
        else
            bypassDim.fadeOut();

        // The dim was just brought to the front, so the overlays that belong above it have to be
        // put in order again.
        refreshOverlayOrder();
    }

    if (pendingMode.exchange (false))
    {
        const auto vintage = lastModeVintage.load();
        modeButton.setButtonText (vintage ? "VINTAGE" : "CLASSIC");
        modeButton.setToggleState (vintage, juce::dontSendNotification);
        modeButton.repaint();
        modBackground.toBack();
        modBackground.setVisible (true);
        modBackground.fadeTo (vintage);
        startModeFade (vintage);
        refreshOverlayOrder();
    }

    if (pendingLimiterMode.exchange (false))
    {
        const auto* raw = processor.getParameters().getRawParameterValue (ParamIds::safeLimiterMode);
        showLimiterMode (raw != nullptr ? (int) raw->load() : 0);
    }

    if (pendingChannelMode.exchange (false))
        updateChannelModeButton();

    if (pendingKnee.exchange (false))
        updateKneeButton();

    if (pendingRatio.exchange (false))
        updateRatioCaption();

    // Runs before the name refresh below, so a changed dirty state reaches the preset display
    // within the same call.
    if (pendingDirtyCheck.exchange (false))
    {
        const auto current = processor.isStateAActive() ? 0 : 1;
        const auto dirty = processor.isStateDirty (current);

        // The exchange stores the new state and returns the old one; the display is only refreshed
        // when the two differ, not on each movement of a control.
        if (cachedDirty[(size_t) current].exchange (dirty) != dirty)
        {
            pendingNameRefresh = true;
            raisePoller();
        }
    }

    if (pendingNameRefresh.exchange (false))
        updatePresetDisplay();
}

void TorvelAudioProcessorEditor::updateRatioCaption()
{
    const auto* raw = processor.getParameters().getRawParameterValue (ParamIds::ratio);
    // The clamp keeps the index within the eight entries 0 to 7: a raw value of 9 gives 7, and a
    // missing parameter gives 0.
    const auto index = raw != nullptr ? juce::jlimit (0, 7, (int) raw->load()) : 0;
    ratioLabel.setText (KnobValueTexts::ratioText (index), juce::dontSendNotification);
}

void TorvelAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source != &processor || closing)
        return;

    if (devPanel.isVisible())
        hideDevPanel();

    updatePanelToggleButton();
    adoptStatesRestoredByHost();
    refreshOverlayOrder();
}

void TorvelAudioProcessorEditor::adoptStatesRestoredByHost()
{
    // A host that restores a session while the editor is open changes the current state and the
    // states' preset references under it. Only references the processor changed since the last
    // look are taken, so the editor's own repairs of references to presets gone from disk stay.
    bool changed = false;

    for (int slot = 0; slot < 2; ++slot)
    {
        const auto reference = processor.getStatePresetRef (slot);

        // The reference is remembered exactly as the processor gave it, even when empty, while the
        // editor's own copy gets the default preset instead. Comparing with that copy would report
        // a change on every call for an empty reference.
        if (reference != processorPresetRefSeen[(size_t) slot])
        {
            processorPresetRefSeen[(size_t) slot] = reference;
            presetRef[(size_t) slot] = reference.isNotEmpty() ? reference : juce::String (PresetLibrary::defaultPresetRef);
            changed = true;
        }
    }

    const auto stateAIsCurrent = processor.isStateAActive();

    // True when either button disagrees with the processor: with A current, A must be active and B
    // must not.
    if (stateAButton.isActive() != stateAIsCurrent || stateBButton.isActive() == stateAIsCurrent)
    {
        stateAButton.setActive (stateAIsCurrent);
        stateBButton.setActive (! stateAIsCurrent);
        changed = true;
    }

    if (changed)
    {
        // The cached dirty state belongs to the state that is current now, so it is renewed before
        // the name is redrawn.
        cacheStateDirty (stateAIsCurrent ? 0 : 1);
        pendingNameRefresh = true;
        raisePoller();
    }
}
