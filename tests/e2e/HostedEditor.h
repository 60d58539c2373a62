#pragma once

#include "EditorSession.h"

#include <map>
#include <memory>

/** The real bundle as a DAW shows it to its user, on the test's X server: an instance loaded from
    TORVEL_VST3 with audio running through it, its editor in a window, and real X input aimed at the
    editor's own pixels (its fixed layout) wherever the window manager put the window.
*/
class HostedEditor
{
public:
    /** Loads the instance and starts the audio; opens the editor too unless told not to. */
    explicit HostedEditor (bool openEditorNow = true);

    /** Empty while all went well; otherwise what failed. */
    const juce::String& getError() const noexcept { return error; }

    EditorSession& getSession() noexcept { return *session; }
    juce::AudioPluginInstance& getInstance() const noexcept { return session->getInstance(); }

    /** The host parameter of that name, or nullptr. */
    juce::AudioProcessorParameter* parameter (const juce::String& name) const;

    /** Opens the editor and waits until the screen shows what it drew; false (error set) otherwise. */
    bool open();
    void close();
    bool isOpen() const noexcept { return session->getWindow() != nullptr; }

    /** The open editor's area on the screen, and a point of it given in its own pixels. */
    juce::Rectangle<int> screenBounds() const;
    juce::Point<int> screenPoint (juce::Point<int> editorPoint) const;

    /** The screen's picture of the whole editor or of an area of it (editor pixels). */
    juce::Image grab() const;
    juce::Image grab (juce::Rectangle<int> editorArea) const;

    /** The editor's picture in front, with the pointer off its controls (no hover highlight) and
        every fade finished: the same picture over a third of a second, the meters aside. */
    juce::Image restingPicture();

    /** How bright the screen shows one pixel of the editor, 0 to 1. */
    float brightnessAt (juce::Point<int> editorPoint) const;

    /** Waits until an area of the editor shows something other than the picture given and then holds
        still (a dialog that replaced another, a menu that opened); false when that does not happen. */
    bool waitForNewPicture (juce::Rectangle<int> editorArea, const juce::Image& old) const;

    /** Real input at editor points; each waits until the framework has dispatched the events. */
    bool click (juce::Point<int> editorPoint, int button = 1, int repeat = 1);
    bool drag (juce::Point<int> from, juce::Point<int> to, int steps = 12);
    bool moveTo (juce::Point<int> editorPoint);

    /** The plug-in's own state document ("TorvelState") from the host's session blob, as a DAW
        would save it now; nullptr when it cannot be read. */
    std::unique_ptr<juce::XmlElement> savedState() const;

    /** The parameter values (real units, by parameter id) stored for state A (slot 0) or B (slot 1)
        in the saved state; the current state's are its live values. */
    std::map<juce::String, double> savedStateValues (int slot) const;

    /** The preset root both deliverables share (under the test process's configuration folder). */
    static juce::File presetRoot();

    /** Runs the message loop until the condition holds or the timeout passes. */
    static bool waitUntil (const std::function<bool()>& condition, int timeoutMilliseconds = 5000);

private:
    std::unique_ptr<EditorSession> session;
    juce::String error;
};
