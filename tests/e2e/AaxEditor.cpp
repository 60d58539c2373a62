/*
 * Opens the editor of an AAX instance in a real window and lets tests click it and read its saved
 * state. The constructor works in stages, library, instance, window, view, and stops at the first
 * that fails with a message in error. Callers check that message first, because after an early
 * stop there may be no instance to use.
 */
#include "AaxEditor.h"

#include "ScreenCapture.h"
#include <juce_audio_processors/juce_audio_processors.h>
#include "ui/editor/EditorLayout.h"
#include "support/MessagePump.h"
#include "support/XInput.h"

namespace
{
    constexpr int showTimeoutMs = 10000;

    // The host's view container: this host records no automation, so every call just succeeds.
    OstAaxResult noAutomation (void*, const char*, uint32_t) { return ostAaxOk; }
    uint32_t noModifiers (void*) { return 0; }
}

AaxEditor::HostArea::HostArea()
{
    setSize (EditorLayout::width, EditorLayout::height);
    setOpaque (true);
}

void AaxEditor::HostArea::paint (juce::Graphics& g)
{
    // The component is declared opaque, so it has to cover its whole area itself.
    g.fillAll (juce::Colours::black);
}

AaxEditor::AaxEditor()
{
    if (! host.isLoaded() || ! host.startAndRegister() || host.getDescription().views == nullptr)
    {
        error = "Could not load the AAX library: " + juce::String (host.getError());
        return;
    }

    instance = std::make_unique<HostedAaxInstance> (host.getDescription());
    window = std::make_unique<TestSupport::TestWindow> (area);

    if (! instance->isValid() || ! window->waitUntilReady())
    {
        error = "Could not make an instance and a window for it";
        return;
    }

    container = { this, noModifiers, noAutomation, noAutomation, noAutomation };
    view = host.getDescription().views->open (instance->handle(), &container,
                                              (uintptr_t) window->getWindow().getPeer()->getNativeHandle());

    const auto editorArea = area.getScreenBounds();

    // A view alone is not enough: messages are pumped until the screen shows content there, for at
    // most ten seconds.
    if (view == nullptr
        || ! TestSupport::pumpMessagesUntil ([editorArea] { return ScreenCapture::hasContent (ScreenCapture::grab (editorArea)); }, showTimeoutMs))
        error = "The AAX editor did not show";
}

// The view closes first, while its instance and parent window still exist. The explicit resets
// matter too: left to member order, the window would go before the instance.
AaxEditor::~AaxEditor()
{
    if (view != nullptr)
        host.getDescription().views->close (view);

    instance.reset();
    window.reset();
}

std::unique_ptr<juce::XmlElement> AaxEditor::savedState() const
{
    const auto chunk = instance->saveChunk();
    return juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
}

bool AaxEditor::click (juce::Point<int> editorPoint)
{
    return TestSupport::XInput::moveTo (TestSupport::TestWindow::screenPointOf (area, editorPoint))
        && TestSupport::XInput::click();
}
