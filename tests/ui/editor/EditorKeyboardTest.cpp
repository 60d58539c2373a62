#include "EditorTestAccess.h"

#include "support/TestWindow.h"
#include "support/XInput.h"

#include <gtest/gtest.h>

// What the shortcuts do to the editor's panels, with real keys on the editor in a window. Which keys
// run which command, and when the listener declines, is the keyboard listener's own test.
namespace
{
    /** Sees the keys that travel on past the editor, to its parent. */
    struct KeyWitness : juce::KeyListener
    {
        bool keyPressed (const juce::KeyPress& key, juce::Component*) override
        {
            fencesSeen += key.isKeyCode (juce::KeyPress::F12Key) ? 1 : 0;
            return true;
        }

        int fencesSeen = 0;
    };

    struct KeyboardFixture : EditorFixture
    {
        KeyboardFixture()
        {
            editor->getParentComponent()->addKeyListener (&witness);
            ready = window.waitUntilReady() && focusEditor();
        }

        ~KeyboardFixture() { editor->getParentComponent()->removeKeyListener (&witness); }

        bool focusEditor()
        {
            editor->grabKeyboardFocus();
            return TestSupport::pumpMessagesUntil ([this] { return editor->hasKeyboardFocus (false); });
        }

        /** Sends the keys, then one nobody takes: once that one has reached the parent, the first have
            been handled. */
        bool press (const char* keys)
        {
            const auto before = witness.fencesSeen;
            return TestSupport::XInput::key (keys) && TestSupport::XInput::key ("F12")
                && TestSupport::pumpMessagesUntil ([this, before] { return witness.fencesSeen > before; });
        }

        TestSupport::TestWindow window { *editor };
        KeyWitness witness;
        bool ready = false;
    };
}

TEST (EditorKeyboard, TheInfoKeyFadesTheInfoPanelAndNoKeyShowsTheDeveloperPanel)
{
    KeyboardFixture f;
    ASSERT_TRUE (f.ready);
    auto& a = f.access;
    auto& animator = juce::Desktop::getInstance().getAnimator();

    // I hides the developer panel (shown here by hand) and fades the info panel in.
    a.devPanel().setVisible (true);
    ASSERT_TRUE (f.press ("i"));
    EXPECT_FALSE (a.devPanel().isVisible());
    EXPECT_TRUE (a.infoPanel().isVisible());
    EXPECT_TRUE (f.processor->isInfoPanelVisible());
    EXPECT_EQ (a.panelToggleButton().getButtonText(), "-");
    EXPECT_TRUE (TestSupport::pumpMessagesUntil ([&] { return a.infoPanel().getAlpha() >= 1.0f; }));

    ASSERT_TRUE (f.press ("I"));
    EXPECT_FALSE (a.infoPanel().isVisible());
    EXPECT_FALSE (f.processor->isInfoPanelVisible());
    EXPECT_EQ (a.panelToggleButton().getButtonText(), "+");

    // Hiding fades a picture of the panel out while the panel itself is gone at once (the command
    // the key sends, so that the fade is seen before it ends however slowly keys arrive).
    f.editor->handleCommandMessage (TorvelAudioProcessorEditor::cmdToggleInfoPanel);
    ASSERT_TRUE (TestSupport::pumpMessagesUntil ([&] { return a.infoPanel().getAlpha() >= 1.0f; }));
    f.editor->handleCommandMessage (TorvelAudioProcessorEditor::cmdToggleInfoPanel);
    EXPECT_FALSE (a.infoPanel().isVisible());
    EXPECT_TRUE (animator.isAnimating (&a.infoPanel()));
    EXPECT_TRUE (TestSupport::pumpMessagesUntil ([&] { return ! animator.isAnimating (&a.infoPanel()); }));

    for (auto* key : { "a", "b", "c", "m", "p", "P", "shift+Right", "shift+Left", "i", "I", "a", "b", "m" })
    {
        ASSERT_TRUE (f.press (key)) << key;
        EXPECT_FALSE (a.devPanel().isVisible()) << key;
        ASSERT_TRUE (f.focusEditor());
    }
}
