#include "EditorTestAccess.h"

#include "processor/ParameterIds.h"
#include "support/TestWindow.h"
#include "support/XInput.h"
#include "ui/toolkit/DialogApi.h"

#include <gtest/gtest.h>

namespace
{
    /** Sees the keys that travel on past the editor, to its parent. */
    struct KeyWitness : juce::KeyListener
    {
        bool keyPressed (const juce::KeyPress&, juce::Component*) override { ++seen; return true; }
        int seen = 0;
    };

    /** The editor in a real window with the keyboard focus, so that keys arrive as a user types them. */
    struct KeyboardFixture : EditorFixture
    {
        KeyboardFixture()
        {
            ready = window.waitUntilReady();
            editor->grabKeyboardFocus();
        }

        bool press (const char* keys) { return TestSupport::XInput::key (keys); }

        /** Presses the keys, then lets the events arrive until the outcome shows. */
        bool pressUntil (const char* keys, const std::function<bool()>& outcome)
        {
            return press (keys) && TestSupport::pumpMessagesUntil (outcome);
        }

        TestSupport::TestWindow window { *editor };
        bool ready = false;
    };
}

TEST (EditorKeyboard, EveryShortcutKeyRunsItsCommand)
{
    KeyboardFixture f;
    ASSERT_TRUE (f.ready);
    auto& a = f.access;
    auto& animator = juce::Desktop::getInstance().getAnimator();
    const auto bypass = [&] { return f.rawValue (ParamIds::bypass); };

    // I hides the developer panel (shown here by hand) and shows the info panel, fading it in.
    a.devPanel().setVisible (true);
    ASSERT_TRUE (f.pressUntil ("i", [&] { return a.infoPanel().isVisible(); }));
    EXPECT_FALSE (a.devPanel().isVisible());
    EXPECT_EQ (a.panelToggleButton().getButtonText(), "-");
    EXPECT_TRUE (TestSupport::pumpMessagesUntil ([&] { return a.infoPanel().getAlpha() >= 1.0f; }));

    // Hiding fades a picture of the panel out while the panel itself is gone at once.
    ASSERT_TRUE (f.pressUntil ("I", [&] { return ! a.infoPanel().isVisible(); }));
    EXPECT_FALSE (f.processor->isInfoPanelVisible());
    EXPECT_TRUE (animator.isAnimating (&a.infoPanel()));
    EXPECT_TRUE (TestSupport::pumpMessagesUntil ([&] { return ! animator.isAnimating (&a.infoPanel()); }));

    EXPECT_TRUE (f.pressUntil ("a", [&] { return ! f.processor->isStateAActive(); }));
    EXPECT_TRUE (f.pressUntil ("A", [&] { return f.processor->isStateAActive(); }));
    EXPECT_TRUE (f.pressUntil ("b", [&] { return bypass() == 1.0f; }));
    EXPECT_TRUE (f.pressUntil ("B", [&] { return bypass() == 0.0f; }));
    EXPECT_TRUE (f.pressUntil ("m", [&] { return f.rawValue (ParamIds::mode) == 1.0f; }));

    // C copies A into B.
    f.setRaw (ParamIds::outputGain, -6.0f);
    ASSERT_TRUE (f.pressUntil ("c", [&] { return a.stateHighlight().isVisible(); }));
    ASSERT_TRUE (f.pressUntil ("a", [&] { return ! f.processor->isStateAActive(); }));
    EXPECT_FLOAT_EQ (f.rawValue (ParamIds::outputGain), -6.0f);
    ASSERT_TRUE (f.pressUntil ("a", [&] { return f.processor->isStateAActive(); }));

    EXPECT_TRUE (f.pressUntil ("p", [&] { return a.presetMenu() != nullptr; }));
    EXPECT_TRUE (f.pressUntil ("P", [&] { return a.presetMenu() == nullptr; }));

    // The arrows step through the presets only with Shift.
    const auto first = a.presetRef()[0];
    ASSERT_TRUE (f.press ("Right"));
    EXPECT_EQ (a.presetRef()[0], first);
    EXPECT_TRUE (f.pressUntil ("shift+Right", [&] { return a.presetRef()[0] != first; }));
    EXPECT_TRUE (f.pressUntil ("shift+Left", [&] { return a.presetRef()[0] == first; }));

    // No key ever shows the developer panel.
    EXPECT_FALSE (a.devPanel().isVisible());
}

TEST (EditorKeyboard, ShortcutsRestWhileTextIsTypedOrWhenSwitchedOff)
{
    KeyboardFixture f;
    ASSERT_TRUE (f.ready);
    auto& a = f.access;

    // A caption being edited takes the letters.
    a.ratioLabel().showEditor();
    ASSERT_TRUE (a.ratioLabel().isBeingEdited());
    ASSERT_TRUE (f.press ("b"));
    ASSERT_TRUE (TestSupport::pumpMessagesUntil ([&] { return a.ratioLabel().getCurrentTextEditor()->getText() == "b"; }));
    EXPECT_FLOAT_EQ (f.rawValue (ParamIds::bypass), 0.0f);
    a.ratioLabel().hideEditor (true);

    // So does the preset-name field of a dialog.
    juce::String typed;
    OstDialog::showPresetName (f.editor.get(), "Save Preset", "Enter a name", "x",
                               [&typed] (int, const juce::String& text) { typed = text; });
    ASSERT_EQ (a.dialogCount(), 1);
    ASSERT_TRUE (TestSupport::XInput::type ("abim"));
    ASSERT_TRUE (TestSupport::pumpMessagesUntil ([]
    {
        auto* field = dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent());
        return field != nullptr && field->getText() == "abim";
    }));
    EXPECT_TRUE (f.processor->isStateAActive());
    EXPECT_FALSE (a.infoPanel().isVisible());
    ASSERT_TRUE (f.press ("Return"));
    EXPECT_EQ (typed, "abim");
    ASSERT_TRUE (TestSupport::pumpMessagesUntil ([&] { return a.dialogCount() == 0; }));

    // Switched off, no key is taken: every one travels on to the editor's parent.
    KeyWitness witness;
    f.editor->getParentComponent()->addKeyListener (&witness);
    f.processor->setUiShortcutsEnabled (false);
    f.editor->grabKeyboardFocus();
    const char* const keys[] = { "i", "a", "b", "c", "m", "p", "shift+Right" };

    for (auto* key : keys)
        ASSERT_TRUE (f.press (key));

    EXPECT_TRUE (TestSupport::pumpMessagesUntil ([&] { return witness.seen == (int) std::size (keys); }));
    EXPECT_FALSE (a.infoPanel().isVisible());
    EXPECT_TRUE (f.processor->isStateAActive());
    EXPECT_FLOAT_EQ (f.rawValue (ParamIds::bypass), 0.0f);
    EXPECT_EQ (a.presetMenu(), nullptr);
    EXPECT_EQ (a.presetRef()[0], juce::String (PresetLibrary::defaultPresetRef));

    // Back on, the editor takes them again.
    f.processor->setUiShortcutsEnabled (true);
    EXPECT_TRUE (f.pressUntil ("b", [&] { return f.rawValue (ParamIds::bypass) == 1.0f; }));
    EXPECT_EQ (witness.seen, (int) std::size (keys));
    f.editor->getParentComponent()->removeKeyListener (&witness);
}
