/*
 * Tests the preset bar from end to end: the rows of its menu, opening, folding and closing it,
 * saving, deleting, loading and stepping through presets, and the name shown with its unsaved
 * marker. A test typically writes presets under root, opens the editor, acts through
 * EditorTestAccess, commands or real pointer and key events, and then compares the editor's
 * reference, the processor's state and the display. The display follows changes with a delay, so
 * such checks pump messages until a condition holds. The editor and the processor each keep a
 * reference per slot, and several tests check both.
 */
#include "PresetTestSupport.h"

#include "processor/ParameterIds.h"
#include "support/XInput.h"

#include <gtest/gtest.h>

using namespace PresetTest;
using Editor = TorvelAudioProcessorEditor;

namespace
{
    // Listed in the order the menu must show them after Default. These 18 names and Default make
    // up the 19 factory rows that the height checks count on.
    const char* const factoryNames[] = {
        "Bass Classic Compression", "Bass Deep And Coloured", "Bass Smooooth Attack", "Bass Thicker", "Bass Vintage Tone",
        "Drum Overheads Kiss", "Drum Overheads Vintage", "Drum Rooms Huuuuge", "Guitar Juice", "Guitar Pinned",
        "Kick Saturated", "Kick Snappy", "Parallel Goodness", "Snare Over The Top", "Snare Smack",
        "Vox Perfect Compression", "Vox Pop And Smooth", "Vox Rock Drive"
    };

    // Puts a row into one line of text, so that whole lists can be compared as strings and a
    // mismatch is readable. The default preset comes out as "1 Factory/Default | Default (current)
    // (factory)".
    juce::String describe (const OstDialog::PresetRow& row)
    {
        return juce::String (row.kind) + " " + row.id + " | " + row.label + (row.selected ? " (current)" : "")
               + (row.isFactory ? " (factory)" : "");
    }

    juce::StringArray describe (const std::vector<OstDialog::PresetRow>& rows)
    {
        juce::StringArray lines;

        for (const auto& row : rows)
            lines.add (describe (row));

        return lines;
    }

    /** The point of a visible menu row in the list's own coordinates. */
    juce::Point<int> rowPoint (OstDialog::PresetCalloutContent& content, int row)
    {
        auto& list = content.getList();
        // Aims at the middle of a 28-pixel row and takes off the scroll offset: row 3 in an
        // unscrolled list gives y = 3 * 28 + 14 = 98.
        return { list.getWidth() / 2, row * 28 + 14 - list.getViewport()->getViewPositionY() };
    }

    int rowOf (OstDialog::PresetCalloutContent& content, const juce::String& id)
    {
        // Only visible rows are searched, so a preset inside a folded group gives -1, just like an
        // unknown id. Headers are found by their folder name, such as "Factory".
        const auto& rows = content.getVisibleRows();

        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].id == id)
                return (int) i;

        return -1;
    }

    class PresetBar : public PresetEditorTest
    {
    protected:
        /** Opens the menu as the shortcut does and waits until the box has settled at its place. */
        OstDialog::PresetCalloutContent* openMenu (juce::Rectangle<int> expectedBounds)
        {
            editor().handleCommandMessage (Editor::cmdOpenPresetMenu);
            // The whole bounds are compared, so a menu with an unexpected number of rows ends in a
            // timeout. The box is looked up again on each pass because it can be closed while
            // messages run.
            const auto settled = TestSupport::pumpMessagesUntil ([&]
            {
                auto* box = access().presetMenu();
                return box != nullptr && box->getBounds() == expectedBounds && box->getAlpha() >= 1.0f;
            });

            // After a timeout this output tells a missing menu from one of the wrong size, and
            // shows whether lost foreground status or an open dialog may have played a part.
            EXPECT_TRUE (settled) << (access().presetMenu() != nullptr ? access().presetMenu()->getBounds().toString() : "no menu")
                                  << " foreground " << (int) juce::Process::isForegroundProcess() << " dialogs " << access().dialogCount();
            return settled ? presetMenuContent (access()) : nullptr;
        }

        bool clickRow (OstDialog::PresetCalloutContent& content, const juce::String& id)
        {
            const auto row = rowOf (content, id);
            // Each step depends on the one before: an unknown row moves no pointer, and a failed
            // move sends no click to whatever lies under it.
            return row >= 0 && TestSupport::XInput::moveTo (content.getList(), rowPoint (content, row))
                   && TestSupport::XInput::click();
        }
    };
}

//==============================================================================
TEST_F (PresetBar, MenuRowsPutFactoryFirstWithDefaultPinnedThenTheOtherFoldersThenTheUsersPresets)
{
    // The names are picked to test the sorting. Take 9 before Take 10 needs numbers compared as
    // numbers, alpha before Zed needs case to be ignored, and aaa would come before Factory if
    // that folder were not pinned to the top.
    for (const auto* reference : { "User/Take 10", "User/Take 9", "User/Sub/Deep", "Extra/Zed", "Extra/alpha", "aaa/One" })
        writePreset (root, reference, {});

    open();

    // The first number is the kind of row: 0 is a folder header and 1 a preset, while 2, 3 and 4
    // are the separator, the save row and the delete row. The two flags are selected and
    // isFactory.
    std::vector<OstDialog::PresetRow> expected { { 0, "Factory", "FACTORY" }, { 1, "Factory/Default", "Default", true, true } };

    for (const auto* name : factoryNames)
        expected.push_back ({ 1, juce::String ("Factory/") + name, name, false, true });

    // The rows of aaa and Extra carry the factory flag as well; those under User do not. A preset
    // in a subfolder of User stays in the User group and shows only the last part of its
    // reference, so User/Sub/Deep appears as Deep.
    const std::vector<OstDialog::PresetRow> rest {
        { 0, "aaa", "AAA" }, { 1, "aaa/One", "One", false, true },
        { 0, "Extra", "EXTRA" }, { 1, "Extra/alpha", "alpha", false, true }, { 1, "Extra/Zed", "Zed", false, true },
        { 0, "User", "USER" },
        { 1, "User/Sub/Deep", "Deep", false, false }, { 1, "User/Take 9", "Take 9", false, false },
        { 1, "User/Take 10", "Take 10", false, false },
        { 2 }, { 3 }, { 4 }
    };
    expected.insert (expected.end(), rest.begin(), rest.end());

    EXPECT_EQ (describe (access().buildPresetRows()).joinIntoString ("\n"), describe (expected).joinIntoString ("\n"));
}

TEST_F (PresetBar, WithoutPresetsOnDiskTheMenuOffersDefaultAndSteppingDoesNothing)
{
    open();
    // Removed after opening, so the rescan has to cope with a list that becomes empty while
    // Factory/Default is the current reference. The step that follows must then leave that
    // reference alone.
    root.getChildFile ("Factory").deleteRecursively();
    access().rescanPresets();
    editor().handleCommandMessage (Editor::cmdNextPreset);

    EXPECT_EQ (describe (access().buildPresetRows()).joinIntoString ("\n"),
               describe ({ { 0, "User", "USER" }, { 1, "Factory/Default", "Default", true, true }, { 2 }, { 3 }, { 4 } })
                   .joinIntoString ("\n"));
    EXPECT_EQ (access().presetRef()[0], "Factory/Default");
    EXPECT_EQ (access().dialogCount(), 0) << "nothing was loaded, so nothing failed";

    // Runs the deferred update at once, so the text can be checked without pumping messages.
    access().handleAsyncUpdate();
    EXPECT_EQ (display(), " Default ");
}

TEST_F (PresetBar, MenuHangsUnderTheBarAtTheHeightOfItsRowsAndFoldedGroupsStayFolded)
{
    open (true);
    auto& a = access();

    // 19 factory rows with their header, the user header, the separator and two actions: 24 rows,
    // of which 14 show.
    auto* content = openMenu ({ 172, 55, 424, 392 + 8 });
    ASSERT_NE (content, nullptr);

    // While the menu is open all three buttons carry the lock and stay fully highlighted, although
    // the pointer can be over one of them at most.
    for (auto* button : { &a.prevPresetButton(), &a.presetDisplay(), &a.nextPresetButton() })
    {
        EXPECT_TRUE ((bool) button->getProperties()["menuHoverLock"]);
        EXPECT_TRUE (TestSupport::pumpMessagesUntil ([&] { return button->getHighlight() >= 1.0f; }));
    }

    // A click on the factory header folds it: two headers and three action rows remain.
    ASSERT_TRUE (clickRow (*content, "Factory"));
    // The box shrinks in place: its corner stays at 172, 55 and its height becomes 5 * 28 + 8 =
    // 148.
    EXPECT_TRUE (TestSupport::pumpMessagesUntil ([&] { return a.presetMenu() != nullptr
                                                              && a.presetMenu()->getBounds() == juce::Rectangle<int> (172, 55, 424, 5 * 28 + 8); }));
    // at throws for a missing key, so this also shows that the click stored an entry for the
    // group.
    EXPECT_FALSE (a.expandedGroups().at ("Factory"));

    // A click on the display closes the menu through the box's own modal handling.
    ASSERT_TRUE (TestSupport::XInput::moveTo (a.presetDisplay(), a.presetDisplay().getLocalBounds().getCentre()));
    ASSERT_TRUE (TestSupport::XInput::click());
    ASSERT_TRUE (TestSupport::pumpMessagesUntil ([&] { return a.presetMenu() == nullptr; }));

    for (auto* button : { &a.prevPresetButton(), &a.presetDisplay(), &a.nextPresetButton() })
        EXPECT_FALSE ((bool) button->getProperties()["menuHoverLock"]);

    EXPECT_TRUE (TestSupport::pumpMessagesUntil ([&] { return a.prevPresetButton().getHighlight() <= 0.0f
                                                              && a.nextPresetButton().getHighlight() <= 0.0f; }));
    EXPECT_GE (a.presetDisplay().getHighlight(), 1.0f) << "the button under the mouse keeps its highlight";

    // Outlasts the 220 ms after closing during which the open command is ignored; without the
    // pause openMenu could time out.
    TestSupport::pumpMessages (250);
    ASSERT_NE (openMenu ({ 172, 55, 424, 5 * 28 + 8 }), nullptr) << "reopened folded";
}

TEST_F (PresetBar, ASecondToggleWithin220MsOfClosingDoesNotReopenTheMenu)
{
    open (true);
    auto& a = access();

    editor().handleCommandMessage (Editor::cmdOpenPresetMenu);
    ASSERT_NE (a.presetMenu(), nullptr);

    editor().handleCommandMessage (Editor::cmdOpenPresetMenu);
    // Taken after the closing command, so it cannot lie before the moment the menu closed, and a
    // wait counted from here is long enough.
    const auto closedAt = juce::Time::getMillisecondCounter();
    EXPECT_EQ (a.presetMenu(), nullptr);

    editor().handleCommandMessage (Editor::cmdOpenPresetMenu);
    EXPECT_EQ (a.presetMenu(), nullptr);

    // The condition looks only at the clock, so the result of the wait is not needed. At 221 ms
    // the command must open the menu again.
    TestSupport::pumpMessagesUntil ([&] { return juce::Time::getMillisecondCounter() >= closedAt + 221; });
    editor().handleCommandMessage (Editor::cmdOpenPresetMenu);
    EXPECT_NE (a.presetMenu(), nullptr);
}

TEST_F (PresetBar, EscapeOrAPressOutsideClosesTheMenuAndDropsTheHoverLock)
{
    open (true);
    auto& a = access();
    // Lies to the right of the menu, which covers x from 172 to 596. The pointer is thus off the
    // bar as well, so hovering cannot keep the display lit when its highlight has to fall to 0.
    ASSERT_TRUE (TestSupport::XInput::moveTo (editor(), { 740, 440 }));

    for (const auto byKey : { true, false })
    {
        TestSupport::pumpMessages (250);
        // All groups are unfolded, so the box has its full height of 14 visible rows: 14 * 28 + 8
        // = 400.
        ASSERT_NE (openMenu ({ 172, 55, 424, 400 }), nullptr);

        if (byKey)
            ASSERT_TRUE (TestSupport::XInput::key ("Escape"));
        else
            ASSERT_TRUE (TestSupport::XInput::moveTo (editor(), { 740, 440 }) && TestSupport::XInput::click());

        EXPECT_TRUE (TestSupport::pumpMessagesUntil ([&] { return a.presetMenu() == nullptr; })) << byKey;
        EXPECT_FALSE ((bool) a.presetDisplay().getProperties()["menuHoverLock"]);
        EXPECT_TRUE (TestSupport::pumpMessagesUntil ([&] { return a.presetDisplay().getHighlight() <= 0.0f; })) << byKey;
    }
}

TEST_F (PresetBar, SavingAndDeletingFromTheMenuWorkWithMouseAndKeyboardAlone)
{
    open (true);
    auto& a = access();
    // Folding the factory group leaves so few rows that the save and delete rows are in view
    // without scrolling.
    a.expandedGroups()["Factory"] = false;
    f->setRaw (ParamIds::threshold, -19.0f);

    // FACTORY, USER, separator, "Save Preset", "Delete Current Preset".
    auto* content = openMenu ({ 172, 55, 424, 5 * 28 + 8 });
    ASSERT_NE (content, nullptr);
    // The action rows have no id for clickRow to find, so they are reached by their position.
    ASSERT_TRUE (TestSupport::XInput::moveTo (content->getList(), rowPoint (*content, 3)) && TestSupport::XInput::click());

    auto* nameDialog = waitForDialog<OstDialog::PresetNameContent> (a);
    ASSERT_NE (nameDialog, nullptr);
    // Typed keys go to whatever holds the keyboard focus, so typing before the field has it would
    // lose the first letters.
    ASSERT_TRUE (TestSupport::pumpMessagesUntil ([&] { return nameDialog->textEditor.hasKeyboardFocus (false); }));
    ASSERT_TRUE (TestSupport::XInput::type ("Live Take"));
    ASSERT_TRUE (TestSupport::XInput::key ("Return"));

    EXPECT_TRUE (TestSupport::pumpMessagesUntil ([&] { return presetFile ("User/Live Take").existsAsFile(); }));
    // The name without the marker shows that saving also made the current values the new baseline.
    EXPECT_TRUE (TestSupport::pumpMessagesUntil ([&] { return display() == " Live Take " && a.dialogCount() == 0; }));

    // Now the delete row is enabled; Return confirms the question.
    content = openMenu ({ 172, 55, 424, 6 * 28 + 8 });
    // The saved preset adds a row under USER, which makes the box one row taller and moves the
    // delete row from position 4 to 5.
    ASSERT_NE (content, nullptr);
    ASSERT_TRUE (TestSupport::XInput::moveTo (content->getList(), rowPoint (*content, 5)) && TestSupport::XInput::click());
    ASSERT_NE (waitForDialog<OstDialog::ConfirmContent> (a), nullptr);
    ASSERT_TRUE (TestSupport::XInput::key ("Return"));

    EXPECT_TRUE (TestSupport::pumpMessagesUntil ([&] { return ! presetFile ("User/Live Take").existsAsFile(); }));
    // Deleting the current preset leads back to Default, and the missing marker shows that the
    // values count as unchanged.
    EXPECT_TRUE (TestSupport::pumpMessagesUntil ([&] { return display() == " Default " && a.dialogCount() == 0; }));
}

TEST_F (PresetBar, ChoosingARowLoadsItsPresetAndClosesTheMenu)
{
    writePreset (root, "User/Take 9", { { ParamIds::threshold, -33.0 } });
    open (true);
    auto& a = access();
    a.expandedGroups()["Factory"] = false;

    auto* content = openMenu ({ 172, 55, 424, 6 * 28 + 8 });
    ASSERT_NE (content, nullptr);
    ASSERT_TRUE (clickRow (*content, "User/Take 9"));

    EXPECT_TRUE (TestSupport::pumpMessagesUntil ([&] { return a.presetMenu() == nullptr; }));
    EXPECT_FLOAT_EQ (f->rawValue (ParamIds::threshold), -33.0f);
    EXPECT_EQ (a.presetRef()[0], "User/Take 9");
    EXPECT_TRUE (TestSupport::pumpMessagesUntil ([&] { return display() == " Take 9 "; }));
}

TEST_F (PresetBar, APresetDeletedWhileTheMenuIsOpenGivesTheMessageAndChangesNothing)
{
    const auto file = writePreset (root, "User/Take 9", { { ParamIds::threshold, -33.0 } });
    open (true);
    auto& a = access();
    a.expandedGroups()["Factory"] = false;
    // An unsaved edit is put in place so that a load which reset or overwrote anything would show.
    f->setRaw (ParamIds::attack, 12.0f);
    // Lets the poll take in the edit before the fingerprint is made; a later difference can then
    // only come from the failed load.
    EditorFixture::settle();
    const auto before = stateFingerprint();

    auto* content = openMenu ({ 172, 55, 424, 6 * 28 + 8 });
    ASSERT_NE (content, nullptr);
    // The menu was built from an earlier scan, so its row is still there to be clicked after the
    // file has gone.
    ASSERT_TRUE (file.deleteFile());
    ASSERT_TRUE (clickRow (*content, "User/Take 9"));

    auto* dialog = waitForDialog<OstDialog::ConfirmContent> (a);
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->titleLabel.getText(), "Preset not loaded");
    EXPECT_EQ (dialog->messageLabel.getText(), "We couldn't load this preset. Please try again.");
    // There is nothing to decide here, so the confirm dialog is used as a plain message with a
    // single button.
    EXPECT_FALSE (dialog->cancelButton.isVisible());
    EXPECT_TRUE (TestSupport::pumpMessagesUntil ([&] { return a.presetMenu() == nullptr; }));

    EXPECT_EQ (stateFingerprint(), before);
    EXPECT_EQ (a.presetRef()[0], "Factory/Default");
    EXPECT_EQ (display(), " Default * ");

    press (dialog->confirmButton);
    EXPECT_TRUE (TestSupport::pumpMessagesUntil ([&] { return a.dialogCount() == 0; }));
    // Closing the message must not change the state either.
    EXPECT_EQ (stateFingerprint(), before);
}

//==============================================================================
TEST_F (PresetBar, DisplayShowsTheCurrentStatesPresetNameWithTheUnsavedMarker)
{
    writePreset (root, "User/Sub/Deep Cut", {});
    open();
    auto& a = access();

    EXPECT_EQ (display(), " Default ");

    f->setRaw (ParamIds::threshold, -20.0f);
    EXPECT_TRUE (TestSupport::pumpMessagesUntil ([&] { return display() == " Default * "; }));
    // Back at -10, the value Default has, the marker must go. It depends on how the values compare
    // with the baseline, not on whether a knob was ever moved.
    f->setRaw (ParamIds::threshold, -10.0f);
    EXPECT_TRUE (TestSupport::pumpMessagesUntil ([&] { return display() == " Default "; }));

    a.loadPreset ("User/Sub/Deep Cut");
    EXPECT_TRUE (TestSupport::pumpMessagesUntil ([&] { return display() == " Deep Cut "; }));

    // B has its own preset and marker.
    editor().buttonClicked (&a.stateBButton());
    EXPECT_TRUE (TestSupport::pumpMessagesUntil ([&] { return display() == " Default "; }));
}

TEST_F (PresetBar, StepsThroughTheFullReferencesInNaturalOrderAndWrapsAround)
{
    writePreset (root, "User/Take 10", {});
    writePreset (root, "User/Take 9", {});
    writePreset (root, "Extra/One", {});
    open();
    auto& a = access();

    // Stepping follows the sorted full references, so Extra comes before Factory here, whereas the
    // menu puts Factory on top. The whole order is Extra/One, the factory presets, User/Take 9,
    // User/Take 10.
    const juce::String first ("Extra/One"), last ("User/Take 10");
    const struct { juce::String from; int step; juce::String to; } cases[] = {
        { "User/Take 9", +1, last },
        { last, +1, first },
        { first, -1, last },
        { first, +1, "Factory/Bass Classic Compression" },
        { "Factory/Vox Rock Drive", +1, "User/Take 9" },
        { "Factory/Bass Classic Compression", -1, first },
        // A reference not in the list counts as the first entry.
        { "User/Elsewhere", +1, "Factory/Bass Classic Compression" },
        { "User/Elsewhere", -1, last },
    };

    for (const auto& c : cases)
    {
        // The reference comes back with the state, as after a session recall on another machine.
        processor().setStateMetadata (1, c.from, false, false, {});
        // Switching to B makes the editor take over the reference just placed in the processor,
        // which the next line confirms.
        editor().buttonClicked (&a.stateBButton());
        ASSERT_EQ (a.presetRef()[1], c.from);

        editor().buttonClicked (c.step > 0 ? &a.nextPresetButton() : &a.prevPresetButton());
        EXPECT_EQ (a.presetRef()[1], c.to) << c.from << " " << c.step;
        // A step has to reach the processor too, not only the editor's own copy of the reference.
        EXPECT_EQ (processor().getStatePresetRef (1), c.to);
        // Goes back to A so that the click on B in the next pass is again a real switch and reads
        // the new reference.
        editor().buttonClicked (&a.stateAButton());
    }

    // The shortcuts step the same way.
    a.loadPreset (last);
    editor().handleCommandMessage (Editor::cmdNextPreset);
    EXPECT_EQ (a.presetRef()[0], first);
    editor().handleCommandMessage (Editor::cmdPreviousPreset);
    EXPECT_EQ (a.presetRef()[0], last);
    EXPECT_EQ (a.dialogCount(), 0);
}

//==============================================================================
TEST_F (PresetBar, LoadingKeepsBypassRefreshesTheViewFlashesAndTellsTheHost)
{
    writePreset (root, "User/Vintage Smash", { { ParamIds::bypass, 0.0 }, { ParamIds::mode, 1.0 },
                                               { ParamIds::safeLimiterMode, 2.0 }, { ParamIds::ratio, 7.0 },
                                               { ParamIds::threshold, -25.0 } });
    open();
    auto& a = access();
    // Two values that the load must treat differently: Bypass is 0 in the file but has to stay at
    // 1, and Attack is not in the file and has to return to its default.
    f->setRaw (ParamIds::bypass, 1.0f);
    f->setRaw (ParamIds::attack, 3.0f);
    EditorFixture::settle();
    // Created after the edits have settled, so that it counts only what the load itself reports.
    HostListener host (processor());

    a.loadPreset ("User/Vintage Smash");

    EXPECT_FLOAT_EQ (f->rawValue (ParamIds::bypass), 1.0f) << "loading never changes Bypass";
    EXPECT_FLOAT_EQ (f->rawValue (ParamIds::threshold), -25.0f);
    EXPECT_FLOAT_EQ (f->rawValue (ParamIds::attack), 25.0f) << "missing from the file: its default";
    EXPECT_EQ (a.presetRef()[0], "User/Vintage Smash");
    EXPECT_EQ (processor().getStatePresetRef (0), "User/Vintage Smash");
    EXPECT_FALSE (processor().isStateDirty (0));
    // The host hears of one program change for the whole load, however many parameters it sets.
    EXPECT_EQ (host.programChanges, 1);

    // Button texts, the ratio label and the flash are checked without pumping, so the load must
    // set them before it returns. The mode fade and the display text may take message-loop time
    // and are waited for further down.
    EXPECT_EQ (a.modeButton().getButtonText(), "VINTAGE");
    EXPECT_EQ (a.limiterButton().getButtonText(), "AGGRO");
    EXPECT_EQ ((int) a.limiterButton().getProperties()["modeIndex"], 2);
    EXPECT_EQ (a.ratioLabel().getText(), "SMASH");
    EXPECT_TRUE (a.presetHighlight().isVisible());
    EXPECT_EQ (a.presetHighlight().getBounds(), a.presetDisplay().getBounds());
    EXPECT_TRUE (TestSupport::pumpMessagesUntil ([&] { return a.modeAmount() >= 1.0f; }));
    EXPECT_TRUE (TestSupport::pumpMessagesUntil ([&] { return display() == " Vintage Smash "; }));
    EXPECT_TRUE (TestSupport::pumpMessagesUntil ([&] { return ! a.presetHighlight().isVisible(); }))
        << "one pulse, then the flash hides";
}

TEST_F (PresetBar, ReloadingTheCurrentPresetCapturesAFreshBaseline)
{
    open();
    auto& a = access();
    f->setRaw (ParamIds::threshold, -30.0f);
    ASSERT_TRUE (TestSupport::pumpMessagesUntil ([&] { return display() == " Default * "; }));

    // Loading the preset that is already current must not be skipped: it brings the values back
    // and clears the unsaved state.
    a.loadPreset ("Factory/Default");

    EXPECT_FLOAT_EQ (f->rawValue (ParamIds::threshold), -10.0f);
    EXPECT_FALSE (processor().isStateDirty (0));
    EXPECT_TRUE (a.presetHighlight().isVisible());
    EXPECT_TRUE (TestSupport::pumpMessagesUntil ([&] { return display() == " Default "; }));
}

TEST_F (PresetBar, APresetThatCannotBeReadGivesTheMessageAndChangesNothing)
{
    // Each entry turns a valid file into one that must be refused as a whole. The "1,5" case shows
    // that a preset file has to use a decimal point, although the knobs accept a comma in typed
    // text.
    const struct { const char* what; std::function<void (const juce::File&)> spoil; } cases[] = {
        { "removed", [] (const juce::File& file) { file.deleteFile(); } },
        { "not XML", [] (const juce::File& file) { file.replaceWithText ("\x01\x02 not a preset"); } },
        { "unknown id", [] (const juce::File& file) { file.replaceWithText ("<PARAMETERS_V2><PARAM id=\"Foo\" value=\"1\"/></PARAMETERS_V2>"); } },
        { "bad number", [] (const juce::File& file) { file.replaceWithText ("<PARAMETERS_V2><PARAM id=\"Attack\" value=\"1,5\"/></PARAMETERS_V2>"); } },
        { "cut short", [] (const juce::File& file) { file.replaceWithText (file.loadFileAsString().dropLastCharacters (40)); } },
        { "a folder", [] (const juce::File& file) { file.deleteFile(); file.createDirectory(); } },
    };

    for (const auto& c : cases)
    {
        const auto file = writePreset (root, "User/Spoilt", { { ParamIds::threshold, -40.0 }, { ParamIds::ratio, 5.0 } });
        open();
        auto& a = access();
        // A preset other than Default together with an unsaved gain gives a state that a partial
        // load, or a fall back to Default, would visibly disturb.
        a.loadPreset ("Factory/Kick Snappy");
        f->setRaw (ParamIds::outputGain, 4.0f);
        EditorFixture::settle();
        const auto before = stateFingerprint();
        const auto shown = display();

        {
            HostListener host (processor());
            // The file is spoilt only after the editor has opened, so the failure turns up in the
            // load and not in the first scan. The listener covers just this load and must hear of
            // no program change.
            c.spoil (file);
            a.loadPreset ("User/Spoilt");
            EXPECT_EQ (host.programChanges, 0) << c.what;
        }

        auto* dialog = waitForDialog<OstDialog::ConfirmContent> (a);
        ASSERT_NE (dialog, nullptr) << c.what;
        EXPECT_EQ (dialog->titleLabel.getText(), "Preset not loaded") << c.what;
        EXPECT_EQ (stateFingerprint(), before) << c.what;
        EXPECT_EQ (a.presetRef()[0], "Factory/Kick Snappy") << c.what;
        EditorFixture::settle();
        EXPECT_EQ (display(), shown) << c.what;

        // Closes this pass's editor before its file is removed; the next pass writes the file
        // again and opens a new one.
        f.reset();
        // Recursive because the last case leaves a folder at this path.
        file.deleteRecursively();
    }
}

TEST_F (PresetBar, ALoadAskedForWhileAnotherRunsIsIgnored)
{
    writePreset (root, "User/Outer", { { ParamIds::threshold, -21.0 } });
    open();
    auto& a = access();

    // A listener that asks for another preset while the first one is being applied.
    struct Reentry : juce::AudioProcessorValueTreeState::Listener
    {
        // Called in the middle of loadPreset, as soon as the threshold changes. The second request
        // must be dropped silently: no values from it, no change of reference and no dialog.
        void parameterChanged (const juce::String&, float) override { if (access != nullptr) access->loadPreset ("Factory/Guitar Juice"); }
        // Null except during the outer load, so a threshold change at any other time asks for
        // nothing.
        EditorTestAccess* access = nullptr;
    } reentry;

    processor().getParameters().addParameterListener (ParamIds::threshold, &reentry);
    reentry.access = &a;
    a.loadPreset ("User/Outer");
    reentry.access = nullptr;
    // The listener is a local object, so it must be taken off before it goes out of scope.
    processor().getParameters().removeParameterListener (ParamIds::threshold, &reentry);

    // The value from the outer file shows that the inner request did not replace it halfway.
    EXPECT_FLOAT_EQ (f->rawValue (ParamIds::threshold), -21.0f);
    EXPECT_EQ (a.presetRef()[0], "User/Outer");
    EXPECT_EQ (processor().getStatePresetRef (0), "User/Outer");
    EXPECT_EQ (a.dialogCount(), 0);

    a.loadPreset ("Factory/Guitar Juice");
    EXPECT_EQ (a.presetRef()[0], "Factory/Guitar Juice") << "the guard is lifted once the load is over";
}

TEST_F (PresetBar, ReferencesMissingOnDiskFallBackToDefaultOrElseTheFirstPresetThatExists)
{
    writePreset (root, "User/Kept", {});
    open();
    auto& a = access();
    processor().setStateMetadata (1, "User/Gone", false, true, {});
    // Going to B and back makes the editor pick up B's reference while A stays the current slot,
    // so the rescan has to repair a slot that is not on show.
    editor().buttonClicked (&a.stateBButton());
    editor().buttonClicked (&a.stateAButton());
    ASSERT_EQ (a.presetRef()[1], "User/Gone");

    a.rescanPresets();
    EXPECT_EQ (a.presetRef()[1], "Factory/Default");
    EXPECT_EQ (processor().getStatePresetRef (1), "User/Gone") << "the processor's own reference stays";

    // Without the default preset, the first one in list order that exists.
    processor().setStateMetadata (1, "User/Gone", false, true, {});
    // The first rescan had replaced the editor's copy with Factory/Default, so the switch brings
    // the missing reference back for a second try.
    editor().buttonClicked (&a.stateBButton());
    editor().buttonClicked (&a.stateAButton());
    ASSERT_TRUE (presetFile ("Factory/Default").deleteFile());
    a.rescanPresets();
    // There is no Extra folder in this test, so the sorted list now starts with the first factory
    // preset, ahead of User/Kept.
    EXPECT_EQ (a.presetRef()[1], "Factory/Bass Classic Compression");
    EXPECT_EQ (a.presetRef()[0], "Factory/Bass Classic Compression") << "A's Default is gone too";
}
