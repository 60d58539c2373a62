/*
 * Wraps an EditorSession so that tests can work in the editor's own pixels. Construction loads the
 * bundle, starts the audio and then, if asked, opens the window; a failure ends up in the error
 * text instead of an exception. Pointer input and grabs are shifted by the editor's current screen
 * position, so they need an open window. Waiting is done by pumping messages until a condition
 * holds, and the saved state is read from the host's session blob, not from the editor.
 */
#include "HostedEditor.h"

#include "EditorTargets.h"
#include "Pictures.h"
#include "ScreenCapture.h"
#include "Vst3SessionBlob.h"
#include "support/MessagePump.h"
#include "support/XInput.h"

namespace
{
    constexpr int showTimeoutMs = 10000;
}

HostedEditor::HostedEditor (bool openEditorNow)
    : session (std::make_unique<EditorSession> (PluginHost::bundleFromEnvironment()))
{
    // After a failed load the object still exists with its error set, but without audio or a
    // window. Callers have to check getError() before using the instance.
    if (! session->isLoaded())
    {
        error = "Could not load the bundle: " + session->getError();
        return;
    }

    session->getAudio().start();

    // The result can be dropped here because open() leaves its reason in the error text.
    if (openEditorNow)
        open();
}

juce::AudioProcessorParameter* HostedEditor::parameter (const juce::String& name) const
{
    // The generous length limit keeps long names from being cut short before the comparison. If
    // two parameters share a name, the first one is returned.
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

    // A window that exists may not have drawn yet, so this waits for the paint before any grab or
    // input. On a timeout the window stays open although false is returned.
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
    // Reads the position afresh on each call, so points and grabs stay right if the window manager
    // moves the window.
    return session->getWindow()->getEditorScreenBounds();
}

juce::Point<int> HostedEditor::screenPoint (juce::Point<int> editorPoint) const
{
    // With the editor's corner at (300, 120) on the screen, the editor point (4, 10) becomes (304,
    // 130).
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

juce::Image HostedEditor::restingPicture()
{
    // Three unchanged comparisons 110 ms apart span 330 ms, longer than one fade, so a picture
    // caught in the middle of a fade cannot pass as still.
    constexpr int stillFrames = 3, frameGapMs = 110; // the editor's fades run 250 ms

    session->getWindow()->toFront (true);
    moveTo ({ 4, EditorLayout::height - 4 });

    juce::Image picture;
    int unchanged = 0;

    // The first grab has nothing to compare with, so a still editor needs four rounds. After 50
    // rounds the last picture is returned even if it never settled.
    for (int attempt = 0; attempt < 50 && unchanged < stillFrames; ++attempt)
    {
        TestSupport::pumpMessages (frameGapMs);
        const auto previous = picture;
        picture = grab();
        // One change starts the count again from zero, and so does a change of size, which
        // differingPixels reports as -1.
        unchanged = previous.isValid() && Pictures::differingPixels (previous, picture, EditorTargets::movingAreas()) == 0 ? unchanged + 1 : 0;
    }

    return picture;
}

float HostedEditor::brightnessAt (juce::Point<int> editorPoint) const
{
    const auto pixel = grab ({ editorPoint.x, editorPoint.y, 1, 1 });
    return pixel.isValid() ? pixel.getPixelAt (0, 0).getBrightness() : 0.0f;
}

bool HostedEditor::waitForNewPicture (juce::Rectangle<int> editorArea, const juce::Image& old) const
{
    juce::Image previous;

    return waitUntil ([&]
    {
        const auto now = grab (editorArea);
        // Two equal grabs in a row mean the area has settled. Checking only for a difference from
        // the old picture would already accept the first frame of a fade.
        const auto settled = previous.isValid() && Pictures::differingPixels (now, previous) == 0;
        previous = now;
        return settled && Pictures::differingPixels (now, old) != 0;
    });
}

bool HostedEditor::click (juce::Point<int> editorPoint, int button, int repeat)
{
    // The button acts wherever the pointer is, so nothing is pressed if the move failed.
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

std::unique_ptr<juce::XmlElement> HostedEditor::savedState() const
{
    const auto blob = Vst3SessionBlob::blobOf (getInstance());
    return blob.xml != nullptr ? Vst3SessionBlob::torvelState (blob.component()) : nullptr;
}

std::map<juce::String, double> HostedEditor::savedStateValues (int slot) const
{
    std::map<juce::String, double> values;
    const auto state = savedState();
    // Slot 0 reads state A and any other number reads state B.
    const auto* child = state != nullptr ? state->getChildByName (slot == 0 ? "STATE_A" : "STATE_B") : nullptr;

    if (child == nullptr)
        return values;

    juce::MemoryBlock block;
    // This is JUCE's own text form, with the size in front of the data, so it has to be decoded by
    // MemoryBlock and not by a standard Base64 reader.
    block.fromBase64Encoding (child->getAllSubText());

    // Data without JUCE's binary XML header gives a null tree, and the map then stays empty, as it
    // does when the state or the slot is missing.
    if (const auto tree = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize()))
        for (const auto* param : tree->getChildWithTagNameIterator ("PARAM"))
            values[param->getStringAttribute ("id")] = param->getDoubleAttribute ("value");

    return values;
}

juce::File HostedEditor::presetRoot()
{
    return juce::File (juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {}))
               .getChildFile ("Ostrel").getChildFile ("Torvel").getChildFile ("Presets");
}

bool HostedEditor::waitUntil (const std::function<bool()>& condition, int timeoutMilliseconds)
{
    return TestSupport::pumpMessagesUntil (condition, timeoutMilliseconds);
}
