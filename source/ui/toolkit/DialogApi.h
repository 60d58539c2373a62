#pragma once

#include "ConfirmContent.h"
#include "EmbeddedDialogHost.h"
#include "PresetNameContent.h"

#include <atomic>
#include <functional>
#include <memory>

/** The in-editor dialogs: each one is a content in an EmbeddedDialogHost over the parent (usually
    the editor, which is told about it). The functions return at once; every dialog delivers at most
    one result, through its result function, right after its fade-out has started, then removes and
    deletes itself. No result arrives once the parent or the host is gone. Message thread only.
*/
namespace OstDialog
{
/** What the closures of one dialog share: weak references to its parent and host, and whether a
    result has been taken. */
struct DialogHandles
{
    juce::Component::SafePointer<juce::Component> parent;
    juce::Component::SafePointer<EmbeddedDialogHost> host;
    std::shared_ptr<std::atomic<bool>> done;
};

/** The completion of a dialog: the first call starts the fade-out and passes the result on to
    `deliver`; later calls do nothing, and none does anything once the host or the parent is gone. */
void finishDialog (DialogHandles handles, std::function<void (int)> deliver, int result);

/** Takes a faded-out host off its parent (and off the editor's dialog stack) and deletes it. */
void removeClosedHost (juce::Component::SafePointer<juce::Component> parent,
                       juce::Component::SafePointer<EmbeddedDialogHost> host);

/** Puts the host over the whole parent with the keyboard focus, registers it with the editor when
    the parent is one, and starts its fade-in. */
void openDialogHost (juce::Component& parent, EmbeddedDialogHost& host);

/** Confirm gives 1, cancel 0; the host takes the content's dialog look-and-feel. */
void wireConfirmButtons (ConfirmContent* content, juce::Component* host, std::function<void (int)> finish);

/** "SAVE" and Return in the field give 1, "CANCEL" 0; the field takes the focus with its whole text
    selected, so that typing replaces the default name. */
void wirePresetNameButtons (PresetNameContent* content, juce::Component* host, std::function<void (int)> finish);

/** Shows a dialog of the content that `create` makes over the parent. `wire` connects the
    content's controls to `finish`; `result` receives the content and the result. Nothing is shown
    without a parent, a create function or a content. */
template <typename Content>
void showDialog (juce::Component* parent,
                 std::function<Content*()> create,
                 std::function<void (Content*, juce::Component*, std::function<void (int)>)> wire,
                 std::function<void (Content*, int)> result)
{
    if (parent == nullptr || ! create)
        return;

    auto* content = create();

    if (content == nullptr)
        return;

    const juce::Component::SafePointer<Content> safeContent (content);
    auto* host = new EmbeddedDialogHost (content, {});
    const DialogHandles handles { parent, host, std::make_shared<std::atomic<bool>> (false) };

    std::function<void (int)> deliver;

    if (result)
        deliver = [safeContent, result] (int r)
        {
            if (auto* c = safeContent.getComponent())
                result (c, r);
        };

    std::function<void (int)> finish = [handles, deliver] (int r) { finishDialog (handles, deliver, r); };
    host->setResultCallback (finish);
    openDialogHost (*parent, *host);

    if (wire)
        wire (content, host, finish);
}

/** A message with one or two buttons: 1 for the confirm button or Return, 0 for cancel or Escape.
    An empty cancel text gives one button, an empty confirm text shows "OK". `onResult` may be empty. */
void showConfirm (juce::Component* parent, const juce::String& title, const juce::String& message,
                  const juce::String& confirmText, const juce::String& cancelText,
                  std::function<void (int)> onResult);

/** A single-line name entry holding the default name: 1 with the entered text for "SAVE" or
    Return, 0 with the text for "CANCEL" or Escape. `onResult` may be empty. */
void showPresetName (juce::Component* parent, const juce::String& title, const juce::String& message,
                     const juce::String& defaultName, std::function<void (int, const juce::String&)> onResult);
}
