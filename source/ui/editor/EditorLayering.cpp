// The editor's stacking order, its dialog hosts, the call-out boxes it watches and the help panel.
#include "TorvelAudioProcessorEditor.h"

namespace
{
    constexpr int helpPanelFadeMs = 150;

    // A call-out box can live inside a parent or as a window of its own. Inside a parent it shows
    // when the parent does; as a window it needs a peer that is not minimised. Null is allowed and
    // counts as not showing.
    bool isShowingCallOut (juce::CallOutBox* box)
    {
        if (box == nullptr || ! box->isVisible())
            return false;

        if (box->getParentComponent() != nullptr)
            return box->getParentComponent()->isShowing();

        auto* peer = box->getPeer();
        return peer != nullptr && ! peer->isMinimised();
    }
}

void TorvelAudioProcessorEditor::refreshOverlayOrder()
{
    if (dialogCount > 0)
    {
        // Hidden first, a fade-out stops at once: timer stopped, alpha 0.
        bypassDim.setVisible (false);
        bypassDim.fadeOut();
    }

    modBackground.toBack();

    // The list runs from bottom to top, since each toFront places its component above those before
    // it. Panels therefore cover the meters and the dim, the bar's buttons stay above the panels,
    // and the highlights lie above the buttons. The false avoids taking keyboard focus.
    for (juce::Component* layer : { (juce::Component*) &grMeter, (juce::Component*) &peakMeter, (juce::Component*) &bypassDim,
                                    (juce::Component*) &helpPanel, (juce::Component*) &infoPanel, (juce::Component*) &devPanel,
                                    (juce::Component*) &prevPresetButton, (juce::Component*) &nextPresetButton,
                                    (juce::Component*) &presetDisplay, (juce::Component*) &stateAButton,
                                    (juce::Component*) &stateBButton, (juce::Component*) &panelToggleButton,
                                    (juce::Component*) &bypassButton, (juce::Component*) &presetHighlight,
                                    (juce::Component*) &buttonHighlight, (juce::Component*) &stateHighlight })
        layer->toFront (false);

    // After the layers, so an open menu is not buried by them.
    for (auto* menu : { presetMenu.getComponent(), stateMenu.getComponent() })
        if (isShowingCallOut (menu))
            menu->toFront (false);

    // Last, so the newest dialog ends on top of everything, and the true gives it the keyboard
    // focus.
    if (dialogCount > 0)
        if (auto* dialog = topDialog.getComponent())
            dialog->toFront (true);
}

void TorvelAudioProcessorEditor::registerDialog (juce::Component* host)
{
    if (host == nullptr)
        return;

    // An open preset menu is closed before the dialog takes over, and the hover lock is recomputed
    // once the pointer is cleared.
    if (presetMenu != nullptr)
    {
        dismissPresetMenu();
        presetMenu = nullptr;
        setMenuHoverLock();
    }

    topDialog = host;
    dialogStack.emplace_back (host);
    // Must be up to date before refreshOverlayOrder, which uses it to hide the dim and raise the
    // dialog.
    dialogCount = (int) dialogStack.size();
    host->setBounds (getLocalBounds());
    host->toFront (true);
    refreshOverlayOrder();
}

void TorvelAudioProcessorEditor::unregisterDialog (juce::Component* host)
{
    std::vector<juce::Component::SafePointer<juce::Component>> remaining;

    // Dialogs may close in any order: removing B from A, B, C leaves A, C with C on top. Entries
    // whose component has already been deleted read as null and are dropped too.
    for (auto& entry : dialogStack)
        if (entry != nullptr && entry.getComponent() != host)
            remaining.push_back (entry);

    dialogStack = std::move (remaining);
    topDialog = dialogStack.empty() ? nullptr : dialogStack.back().getComponent();
    dialogCount = (int) dialogStack.size();

    // An open dialog took the bypass dim away; the next poll puts it back while "Bypass" is on.
    if (dialogCount == 0)
    {
        pendingBypass = true;
        raisePoller();
    }

    refreshOverlayOrder();
}

//==============================================================================
void TorvelAudioProcessorEditor::componentVisibilityChanged (juce::Component& component)
{
    if (closing || dynamic_cast<juce::CallOutBox*> (&component) == nullptr)
        return;

    // Delayed so that the lock is worked out after the visibility change has run its course. The
    // editor may be gone by then, hence the safe pointer and the second check of closing.
    juce::Timer::callAfterDelay (1, [safeThis = juce::Component::SafePointer<TorvelAudioProcessorEditor> (this)]
    {
        if (safeThis != nullptr && ! safeThis->closing)
            safeThis->setMenuHoverLock();
    });
}

void TorvelAudioProcessorEditor::componentBeingDeleted (juce::Component& component)
{
    if (closing)
        return;

    // Safe pointers still return the component during this callback, so they are cleared by hand
    // before the hover lock is worked out again.
    if (&component == presetMenu.getComponent())
        presetMenu = nullptr;

    if (&component == stateMenu.getComponent())
        stateMenu = nullptr;

    setMenuHoverLock();
}

//==============================================================================
void TorvelAudioProcessorEditor::toggleHelpPanel()
{
    if (closing)
        return;

    if (helpPanel.isVisible())
    {
        hideHelpPanel();
        return;
    }

    // Made transparent before it becomes visible, so it does not appear at full strength before
    // the fade.
    helpPanel.setAlpha (0.0f);
    helpPanel.setVisible (true);
    panelAnimator.fadeIn (&helpPanel, helpPanelFadeMs);
    refreshOverlayOrder();
}

void TorvelAudioProcessorEditor::hideHelpPanel()
{
    panelAnimator.fadeOut (&helpPanel, helpPanelFadeMs);
    refreshOverlayOrder();
}

void TorvelAudioProcessorEditor::mouseDown (const juce::MouseEvent& event)
{
    if (closing || ! helpPanel.isVisible())
        return;

    // The event may come from another component, so its position is converted to the editor's
    // coordinates, the ones both bounds below use.
    const auto position = event.getEventRelativeTo (this).getPosition();

    // Presses on the panel or the logo area leave it open; a press elsewhere closes it.
    if (! helpPanel.getBounds().contains (position) && ! logoHitArea.getBounds().contains (position))
        hideHelpPanel();
}
