/*
 * Runs a dialog from opening to deletion. showDialog creates the host, opens it with
 * openDialogHost and then lets a wire function connect the buttons to a shared finish closure.
 * That closure leads to finishDialog, which starts the fade-out and delivers the result, and
 * removeClosedHost deletes the host after the fade. Weak pointers are checked at each stage, since
 * the parent or host may disappear in between.
 */
#include "DialogApi.h"

#include "ui/editor/TorvelAudioProcessorEditor.h"

namespace OstDialog
{
namespace
{
    /** The confirming button gives 1, the cancelling one 0; the host takes the content's look-and-feel. */
    void wireResultButtons (juce::Button& confirm, juce::Button& cancel, OstModalContent& content,
                            juce::Component& host, const std::function<void (int)>& finish)
    {
        // Each handler keeps its own copy of finish, because the reference passed in ends with the
        // wiring call.
        confirm.onClick = [finish] { finish (1); };
        cancel.onClick = [finish] { finish (0); };

        if (&host.getLookAndFeel() != &content.getDialogLookAndFeel())
            host.setLookAndFeel (&content.getDialogLookAndFeel());
    }
}

// exchange returns the previous value, so only the first caller sees false and goes on; a second
// click during the fade-out stops there.
void finishDialog (DialogHandles handles, std::function<void (int)> deliver, int result)
{
    // Taken by value: the result function may delete the closure this was called from.
    if (handles.done->exchange (true))
        return;

    auto* host = handles.host.getComponent();

    if (host == nullptr || handles.parent == nullptr)
        return;

    // The closure holds weak pointers, so it can still run after the parent or host has been
    // deleted during the fade.
    host->dismiss ([parent = handles.parent, safeHost = handles.host] { removeClosedHost (parent, safeHost); });

    // While the dialog is still fading out, so that a dialog opened from here takes the darkening over.
    if (deliver)
        deliver (result);
}

void removeClosedHost (juce::Component::SafePointer<juce::Component> parent,
                       juce::Component::SafePointer<EmbeddedDialogHost> host)
{
    auto* closedHost = host.getComponent();

    if (closedHost == nullptr)
        return;

    // The look-and-feel belongs to the content, which dies with the host.
    closedHost->setLookAndFeel (nullptr);

    if (auto* owner = parent.getComponent())
    {
        // The editor is told while the host still exists, before it is detached and deleted.
        if (auto* editor = dynamic_cast<TorvelAudioProcessorEditor*> (owner))
            editor->unregisterDialog (closedHost);

        owner->removeChildComponent (closedHost);
    }

    // Adding a child gives the parent no ownership, so the host is deleted here, even when the
    // parent has already gone.
    delete closedHost;
}

void openDialogHost (juce::Component& parent, EmbeddedDialogHost& host)
{
    // The host must be on its parent and visible before it can take the keyboard focus.
    parent.addAndMakeVisible (host);
    host.setBounds (parent.getLocalBounds());
    host.toFront (true);
    host.grabKeyboardFocus();

    if (auto* editor = dynamic_cast<TorvelAudioProcessorEditor*> (&parent))
        editor->registerDialog (&host);

    host.present();
}

void wireConfirmButtons (ConfirmContent* content, juce::Component* host, std::function<void (int)> finish)
{
    if (content == nullptr || host == nullptr)
        return;

    wireResultButtons (content->confirmButton, content->cancelButton, *content, *host, finish);
}

void wirePresetNameButtons (PresetNameContent* content, juce::Component* host, std::function<void (int)> finish)
{
    if (content == nullptr || host == nullptr)
        return;

    wireResultButtons (content->primaryButton, content->cancelButton, *content, *host, finish);

    auto& field = content->textEditor;
    // Wiring happens after the host has opened, so the field can take the focus over from it.
    field.grabKeyboardFocus();
    field.setCaretPosition (0);
    // The region runs from 0 to the character count, so a four-letter name is selected as 0 to 4.
    field.setHighlightedRegion ({ 0, field.getTotalNumChars() });

    content->onSubmit = [finish] { finish (1); };
}

void showConfirm (juce::Component* parent, const juce::String& title, const juce::String& message,
                  const juce::String& confirmText, const juce::String& cancelText,
                  std::function<void (int)> onResult)
{
    showDialog<ConfirmContent> (
        parent,
        [=] { return new ConfirmContent (title, message, confirmText, cancelText); },
        wireConfirmButtons,
        [onResult] (ConfirmContent*, int result)
        {
            if (onResult)
                onResult (result);
        });
}

void showPresetName (juce::Component* parent, const juce::String& title, const juce::String& message,
                     const juce::String& defaultName, std::function<void (int, const juce::String&)> onResult)
{
    showDialog<PresetNameContent> (
        parent,
        [=] { return new PresetNameContent (title, message, defaultName); },
        wirePresetNameButtons,
        [onResult] (PresetNameContent* content, int result)
        {
            // The text is read at delivery, so it includes the user's edits, and it is passed on
            // for a cancel too.
            if (onResult)
                onResult (result, content != nullptr ? content->textEditor.getText() : juce::String());
        });
}
}
