#include "HostedEditor.h"

#include "ScreenCapture.h"
#include "support/MessagePump.h"
#include "support/XInput.h"

namespace
{
    constexpr int showTimeoutMs = 10000;
}

HostedEditor::HostedEditor (bool openEditorNow)
    : session (std::make_unique<EditorSession> (PluginHost::bundleFromEnvironment()))
{
    if (! session->isLoaded())
    {
        error = "Could not load the bundle: " + session->getError();
        return;
    }

    session->getAudio().start();

    if (openEditorNow)
        open();
}

juce::AudioProcessorParameter* HostedEditor::parameter (const juce::String& name) const
{
    for (auto* p : getInstance().getParameters())
        if (p->getName (1024) == name)
            return p;

    return nullptr;
}

bool HostedEditor::open()
{
    if (! session->openEditor())
    {
        error = session->getError();
        return false;
    }

    auto& window = *session->getWindow();

    if (! waitUntil ([&window] { return window.isEditorPainted(); }, showTimeoutMs))
    {
        error = "The editor did not show within " + juce::String (showTimeoutMs) + " ms";
        return false;
    }

    window.giveKeyboardToEditor();
    return true;
}

void HostedEditor::close()
{
    session->closeEditor();
}

juce::Rectangle<int> HostedEditor::screenBounds() const
{
    return session->getWindow()->getEditorScreenBounds();
}

juce::Point<int> HostedEditor::screenPoint (juce::Point<int> editorPoint) const
{
    return screenBounds().getPosition() + editorPoint;
}

juce::Image HostedEditor::grab() const
{
    return ScreenCapture::grab (screenBounds());
}

juce::Image HostedEditor::grab (juce::Rectangle<int> editorArea) const
{
    return ScreenCapture::grab (editorArea + screenBounds().getPosition());
}

bool HostedEditor::click (juce::Point<int> editorPoint, int button, int repeat)
{
    return moveTo (editorPoint) && TestSupport::XInput::click (button, repeat);
}

bool HostedEditor::drag (juce::Point<int> from, juce::Point<int> to, int steps)
{
    return TestSupport::XInput::drag (screenPoint (from), screenPoint (to), steps);
}

bool HostedEditor::moveTo (juce::Point<int> editorPoint)
{
    return TestSupport::XInput::moveTo (screenPoint (editorPoint));
}

bool HostedEditor::waitUntil (const std::function<bool()>& condition, int timeoutMilliseconds)
{
    return TestSupport::pumpMessagesUntil (condition, timeoutMilliseconds);
}
