// The A/B half of the top bar: switching states, the right-click state menu and the state clipboard.
#include "TorvelAudioProcessorEditor.h"

#include "StateClipboard.h"
#include "ui/toolkit/OstStateMenu.h"
#include "ui/toolkit/TransparentCalloutLaf.h"

namespace
{
    constexpr int stateMenuWidth = 160;
    constexpr int stateMenuHeight = 128;
    constexpr int stateMenuLift = 12;
    constexpr int stateMenuFadeInMs = 250;
    constexpr float stateFlashPeak = 0.4f;
    constexpr int stateFlashRiseMs = 60;
    constexpr int stateFlashFallMs = 260;
    constexpr int stateFlashPulses = 2;
    // Longer than one rise and fall together (60 + 260 = 320 ms), counted from the first pulse
    // call in animateStateSwitch.
    constexpr int stateFlashRepeatMs = 340;

    // Out-of-range slots fold to the nearer one (-1 becomes 0, 5 becomes 1), so the result can
    // index presetRef and cachedDirty.
    int clampSlot (int slot) { return juce::jlimit (0, 1, slot); }

    /** Raises the editor's count of its own state changes for one scope, on every way out. */
    struct ApplyingChange
    {
        // A count, not a flag, so that nested scopes keep it above zero until the outermost one
        // ends.
        explicit ApplyingChange (std::atomic<int>& countToRaise) : count (countToRaise) { ++count; }
        ~ApplyingChange() { --count; }

        std::atomic<int>& count;
    };

    using SafeEditor = juce::Component::SafePointer<TorvelAudioProcessorEditor>;
}

//==============================================================================
void TorvelAudioProcessorEditor::selectState (int slot)
{
    slot = clampSlot (slot);
    const ApplyingChange applying (applyingChangeCount);

    if (slot == 0)
        processor.selectStateA();
    else
        processor.selectStateB();

    stateAButton.setActive (slot == 0);
    stateBButton.setActive (slot == 1);
    stateAButton.animateHighlightTo (0.0f);
    stateBButton.animateHighlightTo (0.0f);

    presetRef[0] = processor.getStatePresetRef (0);
    presetRef[1] = processor.getStatePresetRef (1);
    // Keep this order, as syncStateView and the constructor do: baseline first, then the dirty
    // query, so that the query finds a baseline in place.
    processor.ensureBaseline (slot);
    cachedDirty[(size_t) slot] = processor.isStateDirty (slot);

    // The flag is set before the poller is raised, so the handler it runs finds the refresh
    // pending.
    pendingNameRefresh = true;
    raisePoller();
}

void TorvelAudioProcessorEditor::switchToOtherState()
{
    const ApplyingChange applying (applyingChangeCount);
    // Read before the switch, since afterwards the processor would report the new side. With A
    // active, toB is true and slot 1 becomes the selected one.
    const auto toB = processor.isStateAActive();

    if (toB)
        processor.selectStateB();
    else
        processor.selectStateA();

    stateAButton.setActive (! toB);
    stateBButton.setActive (toB);
    stateAButton.animateHighlightTo (0.0f);
    stateBButton.animateHighlightTo (0.0f);
    cacheStateDirty (toB ? 1 : 0);

    pendingNameRefresh = true;
    raisePoller();
}

void TorvelAudioProcessorEditor::copyCurrentToOtherState()
{
    const ApplyingChange applying (applyingChangeCount);
    // Slot 0 is A and slot 1 is B, so 1 - source is the opposite slot: 0 gives 1, 1 gives 0.
    const auto source = processor.isStateAActive() ? 0 : 1;
    const auto destination = 1 - source;

    // A failed copy leaves the view and the highlight untouched. On success the flash marks the
    // slot that was written, not the one that is active.
    if (processor.copyState (source, destination))
    {
        syncStateView (destination);
        animateStateSwitch (destination);
    }
}

//==============================================================================
void TorvelAudioProcessorEditor::showStateMenu (int slot, juce::Component& anchor)
{
    if (closing)
        return;

    slot = clampSlot (slot);

    if (auto* open = stateMenu.getComponent())
        if (open->isShowing())
            dismissCallout();

    if (presetMenu != nullptr)
    {
        dismissPresetMenu();
        presetMenu = nullptr;
    }

    // The bytes are copied inside a short scope so that the clipboard lock is released before
    // isValidStateBlock takes the processor's state lock.
    juce::MemoryBlock clipboardData;
    {
        auto& clipboard = stateClipboardLock();
        const juce::ScopedLock sl (clipboard.lock);
        clipboardData = clipboard.data;
    }

    // Decided once as the menu opens; pasteStateFromClipboard takes a fresh copy and validates it
    // again, since the clipboard can change while the menu is up.
    const auto pasteEnabled = isValidStateBlock (clipboardData);
    // The menu's callbacks may outlive the editor, so they capture a pointer that turns null when
    // the editor is deleted.
    const SafeEditor safeThis (this);

    auto menu = std::make_unique<OstDialog::OstStateMenu> (
        slot == 0 ? "Copy A to B" : "Copy B to A",
        pasteEnabled,
        [safeThis, slot]
        {
            if (safeThis != nullptr && safeThis->processor.copyState (slot, 1 - slot))
            {
                safeThis->syncStateView (1 - slot);
                safeThis->animateStateSwitch (1 - slot);
            }
        },
        [safeThis, slot]
        {
            if (safeThis != nullptr && safeThis->copyStateToClipboard (slot))
                safeThis->animateStateSwitch (slot);
        },
        [safeThis, slot]
        {
            if (safeThis != nullptr && safeThis->pasteStateFromClipboard (slot))
                safeThis->animateStateSwitch (slot);
        },
        [safeThis, slot]
        {
            if (safeThis != nullptr && safeThis->processor.resetStateToDefaults (slot))
            {
                safeThis->syncStateView (slot);
                safeThis->animateStateSwitch (slot);
            }
        },
        [safeThis]
        {
            if (safeThis != nullptr)
                safeThis->dismissCallout();
        });
    menu->setSize (stateMenuWidth, stateMenuHeight);

    // The button's bounds are relative to the editor, which is also the callout's parent, so no
    // conversion is needed. A button top at y = 40 gives an area starting at y = 28.
    const auto area = anchor.getBounds().translated (0, -stateMenuLift);
    auto& box = juce::CallOutBox::launchAsynchronously (std::move (menu), area, this);
    box.setLookAndFeel (&OstDialog::TransparentCalloutLaf::getInstance());
    box.setArrowSize (0.0f);
    box.addComponentListener (this);
    // JUCE's fadeIn does nothing for a visible component at full alpha, so the box has to start
    // transparent.
    box.setAlpha (0.0f);
    juce::Desktop::getInstance().getAnimator().fadeIn (&box, stateMenuFadeInMs);

    stateMenu = &box;
    refreshOverlayOrder();
}

bool TorvelAudioProcessorEditor::isValidStateBlock (const juce::MemoryBlock& block)
{
    // CriticalSection is re-entrant, so pasteStateFromClipboard can call this with the same lock
    // already held.
    const juce::ScopedLock sl (processor.getStateLock());

    if (block.isEmpty())
        return false;

    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());

    if (xml == nullptr)
        return false;

    const auto tree = juce::ValueTree::fromXml (*xml);
    // XML that parses is not enough: the root type must match this processor's parameter tree,
    // which turns away well-formed data of another kind.
    return tree.isValid() && tree.getType() == processor.getParameters().state.getType();
}

bool TorvelAudioProcessorEditor::copyStateToClipboard (int slot)
{
    slot = clampSlot (slot);
    juce::MemoryBlock block;

    // Fetched before the clipboard is touched, so a failure keeps the previous record whole.
    if (! processor.getStateData (slot, block))
        return false;

    auto& clipboard = stateClipboardLock();
    const juce::ScopedLock sl (clipboard.lock);

    clipboard.data = block;
    const auto reference = processor.getStatePresetRef (slot).trim();
    clipboard.presetRef = reference.isNotEmpty() ? reference : juce::String (PresetLibrary::defaultPresetRef);
    clipboard.dirty = processor.isStateDirty (slot);
    clipboard.hasBaseline = processor.hasStateBaseline (slot);
    processor.getStateBaseline (slot, clipboard.baseline);
    return true;
}

bool TorvelAudioProcessorEditor::pasteStateFromClipboard (int slot)
{
    slot = clampSlot (slot);

    juce::MemoryBlock block;
    juce::String reference;
    bool dirty = false, hasBaseline = false;
    std::vector<float> baseline;
    {
        // All five fields are copied under one lock, so they belong to the same copy operation.
        auto& clipboard = stateClipboardLock();
        const juce::ScopedLock sl (clipboard.lock);
        block = clipboard.data;
        reference = clipboard.presetRef;
        dirty = clipboard.dirty;
        hasBaseline = clipboard.hasBaseline;
        baseline = clipboard.baseline;
    }

    // Held from the check to the metadata, so no thread that takes this lock can see the new data
    // with the old reference or baseline.
    const juce::ScopedLock sl (processor.getStateLock());

    if (! isValidStateBlock (block) || ! processor.setStateData (slot, block))
        return false;

    processor.setStateMetadata (slot, reference.isNotEmpty() ? reference : juce::String (PresetLibrary::defaultPresetRef),
                                dirty, hasBaseline, baseline);
    syncStateView (slot);
    return true;
}

void TorvelAudioProcessorEditor::syncStateView (int slot)
{
    slot = clampSlot (slot);
    presetRef[(size_t) slot] = processor.getStatePresetRef (slot);
    processor.ensureBaseline (slot);
    cachedDirty[(size_t) slot] = processor.isStateDirty (slot);
    pendingNameRefresh = true;
    raisePoller();
}

void TorvelAudioProcessorEditor::animateStateSwitch (int slot)
{
    auto& button = slot == 0 ? stateAButton : stateBButton;
    auto* parent = button.getParentComponent() != nullptr ? button.getParentComponent() : this;

    stateHighlight.setColour (juce::Colours::white);
    const auto& radii = button.getCornerRadii();
    stateHighlight.setCornerRadii (radii[0], radii[1], radii[2], radii[3]);
    stateHighlight.repaint();

    // The setBounds call below uses the button's coordinates, which fit only if the highlight
    // shares the button's parent.
    if (stateHighlight.getParentComponent() != parent)
    {
        if (auto* oldParent = stateHighlight.getParentComponent())
            oldParent->removeChildComponent (&stateHighlight);

        parent->addAndMakeVisible (stateHighlight);
    }

    stateHighlight.setBounds (button.getBounds());
    stateHighlight.toFront (false);
    stateHighlight.pulse (stateFlashPeak, stateFlashRiseMs, stateFlashFallMs, stateFlashPulses);

    // The second burst comes 340 ms later, when the editor may be gone or closing; the weak
    // pointer and the closing flag cover the two cases.
    juce::Timer::callAfterDelay (stateFlashRepeatMs, [safeThis = SafeEditor (this)]
    {
        if (safeThis == nullptr || safeThis->closing)
            return;

        auto& highlight = safeThis->stateHighlight;

        if (highlight.getParentComponent() == nullptr)
            safeThis->addAndMakeVisible (highlight);

        highlight.toFront (false);
        highlight.pulse (stateFlashPeak, stateFlashRiseMs, stateFlashFallMs, stateFlashPulses);
    });
}
