/*
 * Ties the lifetimes of instance, audio thread and editor window together, so that they start and
 * end in a workable order.
 */
#include "EditorSession.h"

// load fills error while instance is being initialised, so host and error must stay declared
// before instance in the class.
EditorSession::EditorSession (const juce::File& bundle)
    : instance (host.load (bundle, sampleRate, blockSize, error))
{
    if (instance != nullptr)
        audio = std::make_unique<RealtimeAudioThread> (*instance, sampleRate, blockSize);
}

// The window and the audio thread both use the instance, so they go before its resources are
// released.
EditorSession::~EditorSession()
{
    closeEditor();
    audio.reset();

    if (instance != nullptr)
        instance->releaseResources();
}

bool EditorSession::openEditor (juce::Point<int> topLeft)
{
    if (window != nullptr)
        return true;

    // Needs a loaded instance; check isLoaded first.
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());

    if (editor == nullptr)
    {
        error = "The plug-in gave no editor";
        return false;
    }

    window = std::make_unique<EditorWindow> (std::move (editor), topLeft);
    return true;
}

void EditorSession::closeEditor()
{
    window.reset();
}
