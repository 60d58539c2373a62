#include "EditorTestAccess.h"

#include "processor/ParameterIds.h"
#include "support/TestWindow.h"
#include "support/XInput.h"
#include "ui/toolkit/DialogApi.h"

#include <gtest/gtest.h>

namespace
{
    /** The editor in a real window with the keyboard focus, so that keys arrive as a user types them. */
    struct KeyboardFixture : EditorFixture
    {
        KeyboardFixture()
        {
            ready = window.waitUntilReady();
            editor->grabKeyboardFocus();
        }

        bool press (const char* keys) { return TestSupport::XInput::key (keys); }

        TestSupport::TestWindow window { *editor };
        bool ready = false;
    };
}

TEST (EditorKeyboard, EveryShortcutKeyRunsItsCommand)
{
    KeyboardFixture f;
    ASSERT_TRUE (f.ready);
    auto& a = f.access;

    // I hides the developer panel (shown here by hand) and shows the info panel.
    a.devPanel().setVisible (true);
    ASSERT_TRUE (f.press ("i"));
    EXPECT_FALSE (a.devPanel().isVisible());
    EXPECT_TRUE (a.infoPanel().isVisible());
    EXPECT_EQ (a.panelToggleButton().getButtonText(), "-");
    ASSERT_TRUE (TestSupport::pumpMessagesUntil ([&] { return a.infoPanel().getAlpha() >= 1.0f; }));

    // Hiding fades a picture of the panel out while the panel itself is gone at once.
    auto& animator = juce::Desktop::getInstance().getAnimator();
    ASSERT_TRUE (f.press ("I"));
    EXPECT_FALSE (a.infoPanel().isVisible());
    EXPECT_FALSE (f.processor->isInfoPanelVisible());
    EXPECT_TRUE (animator.isAnimating (&a.infoPanel()));
    EXPECT_TRUE (TestSupport::pumpMessagesUntil ([&] { return ! animator.isAnimating (&a.infoPanel()); }));

    ASSERT_TRUE (f.press ("a"));
    EXPECT_FALSE (f.processor->isStateAActive());
    ASSERT_TRUE (f.press ("A"));
    EXPECT_TRUE (f.processor->isStateAActive());

    ASSERT_TRUE (f.press ("b"));
    EXPECT_FLOAT_EQ (f.rawValue (ParamIds::bypass), 1.0f);
    ASSERT_TRUE (f.press ("b"));
    EXPECT_FLOAT_EQ (f.rawValue (ParamIds::bypass), 0.0f);

    ASSERT_TRUE (f.press ("m"));
    EXPECT_FLOAT_EQ (f.rawValue (ParamIds::mode), 1.0f);

    f.setRaw (ParamIds::outputGain, -6.0f);
    ASSERT_TRUE (f.press ("c"));
    ASSERT_TRUE (f.press ("a"));
    EXPECT_FLOAT_EQ (f.rawValue (ParamIds::outputGain), -6.0f);
    ASSERT_TRUE (f.press ("a"));

    ASSERT_TRUE (f.press ("p"));
    EXPECT_NE (a.presetMenu(), nullptr);
    ASSERT_TRUE (f.press ("P"));
    EXPECT_EQ (a.presetMenu(), nullptr);

    const auto first = a.presetRef()[0];
    ASSERT_TRUE (f.press ("Right"));
    EXPECT_EQ (a.presetRef()[0], first);
    ASSERT_TRUE (f.press ("shift+Right"));
    EXPECT_NE (a.presetRef()[0], first);
    ASSERT_TRUE (f.press ("shift+Left"));
    EXPECT_EQ (a.presetRef()[0], first);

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
    EXPECT_FLOAT_EQ (f.rawValue (ParamIds::bypass), 0.0f);
    a.ratioLabel().hideEditor (true);

    // So does the preset-name field of a dialog.
    juce::String typed;
    OstDialog::showPresetName (f.editor.get(), "Save Preset", "Enter a name", "x",
                               [&typed] (int, const juce::String& text) { typed = text; });
    ASSERT_EQ (a.dialogCount(), 1);
    ASSERT_TRUE (TestSupport::XInput::type ("abim"));
    EXPECT_TRUE (f.processor->isStateAActive());
    EXPECT_FALSE (a.infoPanel().isVisible());
    ASSERT_TRUE (f.press ("Return"));
    EXPECT_EQ (typed, "abim");
    ASSERT_TRUE (TestSupport::pumpMessagesUntil ([&] { return a.dialogCount() == 0; }));

    // Switched off, no key is taken.
    f.processor->setUiShortcutsEnabled (false);
    f.editor->grabKeyboardFocus();
    for (auto* key : { "i", "a", "b", "c", "m", "p", "shift+Right" })
        ASSERT_TRUE (f.press (key));

    EXPECT_FALSE (a.infoPanel().isVisible());
    EXPECT_TRUE (f.processor->isStateAActive());
    EXPECT_FLOAT_EQ (f.rawValue (ParamIds::bypass), 0.0f);
    EXPECT_EQ (a.presetMenu(), nullptr);
    EXPECT_EQ (a.presetRef()[0], juce::String (PresetLibrary::defaultPresetRef));

    // The same keys work again once shortcuts are back on.
    f.processor->setUiShortcutsEnabled (true);
    ASSERT_TRUE (f.press ("b"));
    EXPECT_FLOAT_EQ (f.rawValue (ParamIds::bypass), 1.0f);
}
