/*
 * Sends real X key events to the plugin editor and checks which ones run a command and which
 * travel on to its parent. The fixture's parent records the keys that reach it, so a key counts as
 * taken when its command's effect shows and the parent never saw it. Since key events arrive
 * asynchronously, F12 is sent behind a key as a fence. The tests also cover places where letters
 * must remain text, such as a name entry or a caption, and the last one calls the listener
 * directly without a window.
 */
#include "ui/editor/EditorTestAccess.h"
#include "ui/toolkit/DialogApi.h"
#include "processor/ParameterIds.h"

#include "support/MessagePump.h"
#include "support/PressCounter.h"
#include "support/TestWindow.h"
#include "support/XInput.h"

#include <gtest/gtest.h>

namespace XInput = TestSupport::XInput;

namespace
{
    /** The editor in a window, inside a parent that records the keys the editor leaves alone. */
    struct ShortcutFixture : EditorFixture
    {
        // A key press travels from the focused component up through its parents, so only what was
        // declined below arrives here. Returning true ends the journey.
        struct KeyRecordingParent : juce::Component
        {
            bool keyPressed (const juce::KeyPress& key) override { passedOn.add (key); return true; }
            juce::Array<juce::KeyPress> passedOn;
        };

        ShortcutFixture()
        {
            parent.setSize (editor->getWidth(), editor->getHeight());
            parent.addAndMakeVisible (*editor);
            window = std::make_unique<TestSupport::TestWindow> (parent);
        }

        // The window goes first, while the parent it shows and the editor inside that parent still
        // exist. The editor belongs to the base fixture, which is destroyed after this one.
        ~ShortcutFixture() { window.reset(); }

        // The order matters: the focus is requested only after the window is ready.
        bool ready() { return window->waitUntilReady() && giveEditorTheFocus(); }

        bool giveEditorTheFocus()
        {
            editor->grabKeyboardFocus();
            // Passing false asks for the focus on the editor itself; a focused child does not
            // count.
            return TestSupport::pumpMessagesUntil ([this] { return editor->hasKeyboardFocus (false); });
        }

        /** Sends the key, then a key nobody takes: once that one has travelled on to the parent,
            the first has been handled. */
        bool pressAndSettle (const char* key)
        {
            // The search starts at the current count, so a fence left by an earlier press cannot
            // end the wait too soon. If one F12 is already recorded, it begins at index 1.
            const auto before = parent.passedOn.size();

            return XInput::key (key) && XInput::key ("F12")
                && TestSupport::pumpMessagesUntil ([this, before]
                   {
                       for (int i = before; i < parent.passedOn.size(); ++i)
                           if (parent.passedOn[i].isKeyCode (juce::KeyPress::F12Key))
                               return true;

                       return false;
                   });
        }

        /** The keys the editor left alone since the given count, without the F12 fences. */
        juce::StringArray passedOnSince (int count) const
        {
            juce::StringArray keys;

            for (int i = count; i < parent.passedOn.size(); ++i)
                if (! parent.passedOn[i].isKeyCode (juce::KeyPress::F12Key))
                    keys.add (parent.passedOn[i].getTextDescription());

            return keys;
        }

        // Each state has its own preset reference: index 0 for state A, 1 for the other.
        juce::String currentPresetRef() const { return access.presetRef()[processor->isStateAActive() ? 0 : 1]; }

        KeyRecordingParent parent;
        std::unique_ptr<TestSupport::TestWindow> window;
    };
}

TEST (InfoKeyListener, LettersInEitherCaseAndShiftedArrowsRunTheirCommands)
{
    ShortcutFixture f;
    ASSERT_TRUE (f.ready());
    auto& a = f.access;

    // Each key changes what its command governs; the second key of a pair changes it back.
    const struct { const char* key; std::function<juce::String()> observe; } cases[] = {
        { "i",               [&] { return juce::String ((int) a.infoPanel().isVisible()); } },
        { "I",               [&] { return juce::String ((int) a.infoPanel().isVisible()); } },
        { "b",               [&] { return juce::String (f.rawValue (ParamIds::bypass)); } },
        { "alt+b",           [&] { return juce::String (f.rawValue (ParamIds::bypass)); } },
        { "m",               [&] { return juce::String (f.rawValue (ParamIds::mode)); } },
        { "shift+M",         [&] { return juce::String (f.rawValue (ParamIds::mode)); } },
        { "a",               [&] { return juce::String ((int) f.processor->isStateAActive()); } },
        { "super+a",         [&] { return juce::String ((int) f.processor->isStateAActive()); } },
        { "p",               [&] { return juce::String ((int) (a.presetMenu() != nullptr)); } },
        { "P",               [&] { return juce::String ((int) (a.presetMenu() != nullptr)); } },
        { "shift+Right",     [&] { return f.currentPresetRef(); } },
        { "ctrl+shift+Left", [&] { return f.currentPresetRef(); } },
    };

    const auto passedBefore = f.parent.passedOn.size();

    for (const auto& c : cases)
    {
        const auto before = c.observe();
        ASSERT_TRUE (f.pressAndSettle (c.key)) << c.key;
        EXPECT_NE (c.observe(), before) << c.key;
        // The next key has to start from the editor, whatever the last command did to the focus,
        // for instance by opening the preset menu.
        f.giveEditorTheFocus();
    }

    EXPECT_EQ (f.passedOnSince (passedBefore), juce::StringArray());
    // Shift+Right and Ctrl+Shift+Left cancel out, so the walk through the presets must end where
    // it began.
    EXPECT_EQ (f.currentPresetRef(), "Factory/Default");
}

TEST (InfoKeyListener, CopyCommandCopiesTheCurrentStateIntoTheOther)
{
    ShortcutFixture f;
    ASSERT_TRUE (f.ready());

    // The gain is set in state A, c copies it across, and a switches to the other state, where 7.5
    // can then be read back.
    f.setRaw (ParamIds::inputGain, 7.5f);
    ASSERT_TRUE (f.pressAndSettle ("c"));
    ASSERT_TRUE (f.pressAndSettle ("a"));

    EXPECT_FALSE (f.processor->isStateAActive());
    EXPECT_FLOAT_EQ (f.rawValue (ParamIds::inputGain), 7.5f);
}

TEST (InfoKeyListener, OtherKeysAndKeysWithoutTheirLetterTravelOn)
{
    ShortcutFixture f;
    ASSERT_TRUE (f.ready());
    const auto bypass = f.rawValue (ParamIds::bypass);
    const auto before = f.parent.passedOn.size();

    // Ctrl turns the letter's text character into a control character; Right needs Shift.
    for (const auto* key : { "Right", "Left", "x", "ctrl+b" })
        ASSERT_TRUE (f.pressAndSettle (key)) << key;

    // The descriptions print letters in upper case, so the x that was sent is expected as X. The
    // list also fixes the order of arrival.
    EXPECT_EQ (f.passedOnSince (before), juce::StringArray ({ "cursor right", "cursor left", "X", "ctrl + B" }));
    EXPECT_EQ (f.rawValue (ParamIds::bypass), bypass);
}

TEST (InfoKeyListener, NothingWhileShortcutsAreSwitchedOff)
{
    ShortcutFixture f;
    ASSERT_TRUE (f.ready());
    // Switched off only after the editor has the focus, so the keys do reach it and are declined
    // there. The same keys run commands in the first test.
    f.processor->setUiShortcutsEnabled (false);
    const auto before = f.parent.passedOn.size();

    for (const auto* key : { "b", "i", "shift+Right" })
        ASSERT_TRUE (f.pressAndSettle (key)) << key;

    EXPECT_EQ (f.passedOnSince (before), juce::StringArray ({ "B", "I", "shift + cursor right" }));
    EXPECT_EQ (f.rawValue (ParamIds::bypass), 0.0f);
    EXPECT_FALSE (f.access.infoPanel().isVisible());
    EXPECT_EQ (f.currentPresetRef(), "Factory/Default");
}

TEST (InfoKeyListener, TypingInTheNameEntryTypesTheLetters)
{
    ShortcutFixture f;
    ASSERT_TRUE (f.ready());
    juce::StringArray texts;

    OstDialog::showPresetName (f.editor.get(), "Save Preset", "Enter a name for the new preset", "My Preset",
                               [&texts] (int, const juce::String& text) { texts.add (text); });
    // Letters that are commands elsewhere. The result holds only these and not "My Preset", so
    // typing replaces the suggested name.
    ASSERT_TRUE (XInput::type ("abcimp"));
    ASSERT_TRUE (XInput::key ("Escape"));
    // Escape also reports the text to the callback, so its arrival shows that the typed letters
    // have been handled.
    ASSERT_TRUE (TestSupport::pumpMessagesUntil ([&texts] { return texts.size() == 1; }));

    EXPECT_EQ (texts, juce::StringArray ({ "abcimp" }));
    // One check per command the letters could have set off: a, then b, m, i and p.
    EXPECT_TRUE (f.processor->isStateAActive());
    EXPECT_EQ (f.rawValue (ParamIds::bypass), 0.0f);
    EXPECT_EQ (f.rawValue (ParamIds::mode), 0.0f);
    EXPECT_FALSE (f.access.infoPanel().isVisible());
    EXPECT_EQ (f.access.presetMenu(), nullptr);
}

TEST (InfoKeyListener, NothingWhileACaptionIsBeingEdited)
{
    ShortcutFixture f;
    ASSERT_TRUE (f.ready());
    auto& caption = f.access.ratioLabel();

    caption.showEditor();
    ASSERT_TRUE (caption.isBeingEdited());
    ASSERT_TRUE (XInput::type ("bim"));
    // The caption may already hold text, so only the ending is compared. The null check covers the
    // editor having closed in the meantime.
    ASSERT_TRUE (TestSupport::pumpMessagesUntil ([&caption] { return caption.getCurrentTextEditor() != nullptr
                                                                      && caption.getCurrentTextEditor()->getText().endsWith ("bim"); }));

    EXPECT_EQ (f.rawValue (ParamIds::bypass), 0.0f);
    EXPECT_EQ (f.rawValue (ParamIds::mode), 0.0f);
    EXPECT_FALSE (f.access.infoPanel().isVisible());
    // True discards the typed text, so the caption keeps its old value.
    caption.hideEditor (true);
}

TEST (InfoKeyListener, LettersPassAnOpenConfirmationAndReachTheEditor)
{
    ShortcutFixture f;
    ASSERT_TRUE (f.ready());
    juce::Array<int> results;

    OstDialog::showConfirm (f.editor.get(), "Delete Preset", "Factory presets cannot be deleted.", "OK", "",
                            [&results] (int r) { results.add (r); });
    // The dialog must hold the focus before the key is sent; otherwise b could go straight to the
    // editor and prove nothing about passing the dialog.
    ASSERT_TRUE (TestSupport::pumpMessagesUntil ([&f] { return f.access.topDialog() != nullptr && f.access.topDialog()->hasKeyboardFocus (false); }));

    ASSERT_TRUE (f.pressAndSettle ("b"));
    EXPECT_EQ (f.rawValue (ParamIds::bypass), 1.0f);

    ASSERT_TRUE (XInput::key ("Escape"));
    ASSERT_TRUE (TestSupport::pumpMessagesUntil ([&f] { return f.access.dialogCount() == 0; }));
    // Escape must report 0, and exactly once; the b pressed earlier must not have answered the
    // dialog.
    EXPECT_EQ (results, juce::Array<int> ({ 0 }));
}

TEST (InfoKeyListener, DeclinesForAnOpenCaptionEditorWithoutFocusAndOnceTheEditorIsGone)
{
    EditorFixture f;
    auto listener = OstDialog::makeInfoKeyListener (*f.editor);
    // The third argument is the text character. It is needed because letters are matched by it,
    // which is why Ctrl+B is declined above.
    const juce::KeyPress letterI ('i', {}, 'i');

    // Off screen, the caption's editor opens without taking the focus: the caption alone decides.
    auto& caption = f.access.glowLabel();
    caption.showEditor();
    ASSERT_TRUE (caption.isBeingEdited());
    EXPECT_FALSE (listener->keyPressed (letterI, f.editor.get()));
    caption.hideEditor (true);

    // The same key is taken once the caption is closed, which shows that the open caption caused
    // the refusal before.
    EXPECT_TRUE (listener->keyPressed (letterI, f.editor.get()));

    // The listener outlives the editor here and must decline without touching it, for the letter
    // as well as for the arrow command.
    f.editor.reset();
    EXPECT_FALSE (listener->keyPressed (letterI, nullptr));
    EXPECT_FALSE (listener->keyPressed (juce::KeyPress (juce::KeyPress::rightKey, juce::ModifierKeys::shiftModifier, 0), nullptr));
}
