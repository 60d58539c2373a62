/*
 * Sends real key presses to the hosted editor and checks that shortcuts run their commands, that
 * typed text does not set them off, and that they can be switched off. Results are read from two
 * places: parameter texts, and attributes of the saved state for what is not a parameter, such as
 * the current state, the info panel and the preset. Expected changes are polled for; where nothing
 * may change, the test first waits for a sign or a fixed time.
 */
#include "EditorTargets.h"
#include "HostedEditor.h"
#include "PresetMenu.h"

#include "support/MessagePump.h"
#include "support/XInput.h"

#include <gtest/gtest.h>

namespace
{
    using namespace TestSupport;

    class EditorShortcuts : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE (editor.getError().isEmpty()) << editor.getError();
            ASSERT_TRUE (XInput::isAvailable());
        }

        // Saves the state anew on every call, so it can be polled. A missing state gives a text
        // that matches no expected value and reads clearly in a failure message.
        juce::String saved (const char* attribute) const
        {
            const auto state = editor.savedState();
            return state != nullptr ? state->getStringAttribute (attribute) : juce::String ("(no state)");
        }

        juce::String textOf (const char* parameterName) const
        {
            auto* p = editor.parameter (parameterName);
            return p != nullptr ? p->getCurrentValueAsText() : juce::String ("(no parameter)");
        }

        /** Opens the preset-name dialog from the preset menu. */
        bool openSaveDialog()
        {
            // The save entry is only chosen once the menu has opened.
            return menu.openFolded() && menu.chooseSave();
        }

        /** A dialog darkens the whole editor, this light metal left of the input knob too; once it
            is as light as before, the dialog's fade-out (which swallows keys) has ended and the
            dialog goes at the next tick. */
        bool waitUntilNoDialog() const
        {
            // The tolerance of 0.005 absorbs small differences from the brightness measured before
            // any dialog was opened.
            const auto gone = HostedEditor::waitUntil ([this] { return std::abs (editor.brightnessAt (lightMetal) - undimmed) < 0.005f; });
            pumpMessages (50);
            return gone;
        }

        HostedEditor editor;
        PresetMenu menu { editor };
        const juce::Point<int> lightMetal { 20, 100 };
        // Members are initialised in the order of declaration, so this must stay below both editor
        // and lightMetal, which it reads.
        const float undimmed = editor.brightnessAt (lightMetal);
    };

    struct ShortcutCase
    {
        const char* keys;
        // A function and not a value, because the result is read again at each poll while the key
        // takes effect.
        std::function<juce::String()> observed;
        const char* expected;
    };

    TEST_F (EditorShortcuts, EachShortcutKeyRunsItsCommandInEitherCase)
    {
        auto bypass = [this] { return textOf ("Bypass"); };
        auto mode = [this] { return textOf ("Compressor Mode"); };
        auto current = [this] { return saved ("isStateA"); };
        auto infoPanel = [this] { return saved ("infoPanelVisible"); };
        auto preset = [this] { return saved ("presetAPath"); };
        auto menuShown = [this] { return juce::String (menu.isOpen() ? "open" : "closed"); };

        // The rows are one sequence in one editor, each starting from what the row before left.
        // Thus "b" turns bypass on and "B" turns it off again, and from "Default" the presets go
        // one forward, back to "Default", then one further back. Moving or removing a row changes
        // what the later ones should expect.
        const ShortcutCase cases[] {
            { "b", bypass, "On" },          { "B", bypass, "Off" },
            { "m", mode, "Vintage" },       { "M", mode, "Classic" },
            { "a", current, "0" },          { "A", current, "1" },
            { "i", infoPanel, "1" },        { "I", infoPanel, "0" },
            { "p", menuShown, "open" },     { "P", menuShown, "closed" },
            // The list runs in the natural order of the references: "Default" sits between the
            // five bass presets and the drum ones.
            { "shift+Right", preset, "Factory/Drum Overheads Kiss" },
            { "shift+Left", preset, "Factory/Default" },
            { "shift+Left", preset, "Factory/Bass Vintage Tone" },
            { "Right", preset, "Factory/Bass Vintage Tone" },
        };

        for (const auto& c : cases)
        {
            ASSERT_TRUE (XInput::key (c.keys));
            EXPECT_TRUE (HostedEditor::waitUntil ([&] { return c.observed() == c.expected; }))
                << c.keys << " gave " << c.observed() << ", not " << c.expected;
        }
    }

    TEST_F (EditorShortcuts, CCopiesTheCurrentStateIntoTheOtherOne)
    {
        auto* threshold = editor.parameter ("Threshold");
        ASSERT_NE (threshold, nullptr);
        // Makes the current state differ from the other one. The check below confirms that the
        // other state does not hold -30 already, so that the copy has something to do.
        threshold->setValueNotifyingHost (threshold->getValueForText ("-30"));
        ASSERT_NE (editor.savedStateValues (1)["threshold"], -30.0);

        ASSERT_TRUE (XInput::key ("c"));
        // All saved values of the two states are compared, not just the threshold.
        EXPECT_TRUE (HostedEditor::waitUntil ([&] { return editor.savedStateValues (1) == editor.savedStateValues (0); }));
        EXPECT_EQ (saved ("isStateA"), "1") << "copying does not switch";
    }

    TEST_F (EditorShortcuts, LettersTypedIntoThePresetNameFieldStayText)
    {
        ASSERT_TRUE (openSaveDialog());

        // Every one of these letters is a shortcut; here they only name the preset.
        ASSERT_TRUE (XInput::type ("Bacim"));
        ASSERT_TRUE (XInput::key ("Return"));

        // The stored path shows that the whole name arrived, capital included. The checks after it
        // match letters of the name: B would have turned bypass on, m changed the mode, a switched
        // the state and i opened the panel.
        EXPECT_TRUE (HostedEditor::waitUntil ([&] { return saved ("presetAPath") == "User/Bacim"; })) << saved ("presetAPath");
        EXPECT_TRUE (HostedEditor::presetRoot().getChildFile ("User/Bacim.ost").existsAsFile());
        EXPECT_EQ (textOf ("Bypass"), "Off");
        EXPECT_EQ (textOf ("Compressor Mode"), "Classic");
        EXPECT_EQ (saved ("isStateA"), "1");
        EXPECT_EQ (saved ("infoPanelVisible"), "0");

        // With the dialog gone the keys are shortcuts again.
        ASSERT_TRUE (waitUntilNoDialog());
        ASSERT_TRUE (XInput::key ("b"));
        EXPECT_TRUE (HostedEditor::waitUntil ([&] { return textOf ("Bypass") == "On"; }));
    }

    TEST_F (EditorShortcuts, KeysDoNothingWhileShortcutsAreSwitchedOff)
    {
        // The switch is the help panel's third button; the panel opens from the logo.
        ASSERT_TRUE (editor.click (EditorTargets::logo));
        ASSERT_TRUE (editor.click (EditorTargets::shortcutsButton));
        // The keys may only follow once the switch has taken effect, or the first of them could
        // still act as a shortcut.
        ASSERT_TRUE (HostedEditor::waitUntil ([&] { return saved ("uiShortcutsEnabled") == "0"; })) << saved ("uiShortcutsEnabled");

        // Each key is pressed once: a second press would undo the first and hide that it had
        // worked.
        for (const auto* keys : { "b", "m", "a", "i" })
            ASSERT_TRUE (XInput::key (keys));

        // Nothing is supposed to change, so there is no event to wait for; the pause leaves time
        // for an unwanted one.
        pumpMessages (300);
        EXPECT_EQ (textOf ("Bypass"), "Off");
        EXPECT_EQ (textOf ("Compressor Mode"), "Classic");
        EXPECT_EQ (saved ("isStateA"), "1");
        EXPECT_EQ (saved ("infoPanelVisible"), "0");

        // With the same button shortcuts come back on, and "b" working again shows that key
        // presses do reach the editor with the help panel used.
        ASSERT_TRUE (editor.click (EditorTargets::shortcutsButton));
        ASSERT_TRUE (HostedEditor::waitUntil ([&] { return saved ("uiShortcutsEnabled") == "1"; }));
        ASSERT_TRUE (XInput::key ("b"));
        EXPECT_TRUE (HostedEditor::waitUntil ([&] { return textOf ("Bypass") == "On"; }));
    }
}
