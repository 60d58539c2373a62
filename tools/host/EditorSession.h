#pragma once

#include "EditorWindow.h"
#include "PluginHost.h"
#include "RealtimeAudioThread.h"

#include <memory>

/** One plug-in instance as a DAW holds it while the user works with it: loaded from the bundle
    through the framework's VST3 hosting, audio running through it on a thread of its own at the pace
    of real time, and its editor in a window of its own on request. Message thread.
*/
class EditorSession
{
public:
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 512;

    /** Loads and prepares an instance from the bundle; see isLoaded and getError. */
    explicit EditorSession (const juce::File& bundle);

    /** Closes the editor and stops the audio before the instance goes. */
    ~EditorSession();

    bool isLoaded() const noexcept { return instance != nullptr; }
    const juce::String& getError() const noexcept { return error; }

    juce::AudioPluginInstance& getInstance() const noexcept { return *instance; }
    RealtimeAudioThread& getAudio() const noexcept { return *audio; }

    /** Opens the editor in a window with its top left at the given screen position; does nothing
        when it is open already. False (with the error set) when the plug-in gives no editor. */
    bool openEditor (juce::Point<int> topLeft = { 40, 40 });

    /** Deletes the window and the editor, as a host does when the user closes the view. */
    void closeEditor();

    /** The open editor's window, or nullptr. */
    EditorWindow* getWindow() const noexcept { return window.get(); }

private:
    PluginHost host;
    juce::String error;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::unique_ptr<RealtimeAudioThread> audio;
    std::unique_ptr<EditorWindow> window;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorSession)
};
