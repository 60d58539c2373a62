/*
 * Drives the preset dialogs of an open editor to test saving, overwriting and deleting, then
 * compares the files on disk with the editor's and the processor's state. The helpers press
 * buttons and pump messages, because dialogs open and close over several turns of the message
 * loop. A save runs from the name dialog to an optional overwrite question or an error message; a
 * deletion goes from a question to the fallback preset or an error. Several tests that expect a
 * refusal take the file's text or a state fingerprint beforehand and compare it afterwards.
 */
#include "PresetTestSupport.h"

#include "processor/ParameterIds.h"
#include "support/ScopedFileSizeLimit.h"
#include "support/XInput.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace PresetTest;
using OstDialog::ConfirmContent;
using OstDialog::PresetNameContent;

namespace
{
    class PresetSaving : public PresetEditorTest
    {
    protected:
        /** The save action of the preset menu: the name dialog it posts. */
        PresetNameContent* askToSave()
        {
            access().requestSavePreset();
            return waitForDialog<PresetNameContent> (access());
        }

        /** Types the name into the name dialog and presses "SAVE". */
        void saveAs (const juce::String& typed)
        {
            auto* dialog = askToSave();
            ASSERT_NE (dialog, nullptr) << typed;
            dialog->textEditor.setText (typed);
            press (dialog->primaryButton);
        }

        /** The message dialog now on top, checked for its title and text. */
        ConfirmContent* expectMessage (const juce::String& title, const juce::String& message)
        {
            auto* dialog = waitForDialog<ConfirmContent> (access());
            // EXPECT_NE is used since gtest's ASSERT macros return without a value, which a
            // function returning a pointer can't do. The null check keeps the label checks from
            // dereferencing a missing dialog.
            EXPECT_NE (dialog, nullptr) << title;

            if (dialog != nullptr)
            {
                EXPECT_EQ (dialog->titleLabel.getText(), title);
                EXPECT_EQ (dialog->messageLabel.getText(), message);
            }

            return dialog;
        }

        /** Opens the editor on the user preset "Mine" (threshold -12 dB) and moves the threshold
            away from it, so a save has something to write; returns the preset's file. */
        juce::File openWithUnsavedChangesToMine()
        {
            const auto mine = writePreset (root, "User/Mine", { { ParamIds::threshold, -12.0 } });
            open();
            access().loadPreset ("User/Mine");
            // Set after loading, as the load would put the threshold back to -12. Settling gives
            // the editor and the processor time to notice the change before a test takes its
            // fingerprint.
            f->setRaw (ParamIds::threshold, -44.0f);
            EditorFixture::settle();
            return mine;
        }

        // Counts direct children, folders included, without descending: User/Sub/Deep Cut counts
        // as one, for Sub. A leftover temporary file would raise the number too.
        int userFileCount() { return root.getChildFile ("User").getNumberOfChildFiles (juce::File::findFilesAndDirectories); }

        bool listed (const juce::String& reference)
        {
            for (const auto& entry : access().presetEntries())
                if (entry.ref == reference)
                    return true;

            return false;
        }
    };

    // A missing or unreadable file, or one without the parameter, gives NaN, which equals no
    // number, so the caller's comparison fails instead of passing by chance. A parameter without a
    // value attribute reads as 0.
    double storedValue (const juce::File& preset, const juce::String& id)
    {
        const auto xml = juce::parseXML (preset);
        const auto* param = xml != nullptr ? xml->getChildByAttribute ("id", id) : nullptr;
        return param != nullptr ? param->getDoubleAttribute ("value") : std::numeric_limits<double>::quiet_NaN();
    }

    const juce::String couldNotSave ("We couldn't save your preset. Please try again.");
    const juce::String invalidName ("This preset name can't be used. Please choose another name.");
}

//==============================================================================
TEST_F (PresetSaving, ProposesTheCurrentPresetsNameOrElseMyPreset)
{
    writePreset (root, "User/Sub/Deep Cut", {});
    open();

    // The proposal is the last part of the reference, so folders are dropped: User/Sub/Deep Cut
    // gives Deep Cut. Default is the exception and gives My Preset.
    const struct { const char* current; const char* proposed; } cases[] = {
        { "Factory/Default", "My Preset" },
        { "Factory/Bass Thicker", "Bass Thicker" },
        { "User/Sub/Deep Cut", "Deep Cut" },
    };

    for (const auto& c : cases)
    {
        access().loadPreset (c.current);
        auto* dialog = askToSave();
        ASSERT_NE (dialog, nullptr) << c.current;
        EXPECT_EQ (dialog->titleLabel.getText(), "Save Preset");
        EXPECT_EQ (dialog->messageLabel.getText(), "Enter a name for the new preset");
        EXPECT_EQ (dialog->textEditor.getText(), c.proposed) << c.current;
        EXPECT_EQ (dialog->textEditor.getHighlightedRegion(), juce::Range<int> (0, juce::String (c.proposed).length()))
            << "typing replaces the proposal";
        press (dialog->cancelButton);
    }

    EXPECT_EQ (userFileCount(), 1) << "cancelling saves nothing";
}

TEST_F (PresetSaving, ANewPresetIsListedAndBecomesTheCleanCurrentPreset)
{
    open();
    f->setRaw (ParamIds::threshold, -27.0f);
    // The label follows the parameter with a delay, so the test polls for the asterisk that marks
    // unsaved changes before it saves.
    ASSERT_TRUE (TestSupport::pumpMessagesUntil ([&] { return display() == " Default * "; }));

    saveAs ("Warm Bass");

    const auto file = presetFile ("User/Warm Bass");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_DOUBLE_EQ (storedValue (file, ParamIds::threshold), -27.0);
    EXPECT_TRUE (listed ("User/Warm Bass"));
    // The editor and the processor each hold a reference for state A, at index 0, and a save has
    // to update both.
    EXPECT_EQ (access().presetRef()[0], "User/Warm Bass");
    EXPECT_EQ (processor().getStatePresetRef (0), "User/Warm Bass");
    EXPECT_FALSE (processor().isStateDirty (0));
    EXPECT_TRUE (access().presetHighlight().isVisible());
    EXPECT_TRUE (TestSupport::pumpMessagesUntil ([&] { return display() == " Warm Bass "; }));
    EXPECT_TRUE (TestSupport::pumpMessagesUntil ([&] { return access().dialogCount() == 0; }));
}

TEST_F (PresetSaving, SavingAUserPresetUnderItsOwnNameAsksBeforeOverwriting)
{
    writePreset (root, "User/Mine", { { ParamIds::threshold, -12.0 } });
    open();
    access().loadPreset ("User/Mine");
    f->setRaw (ParamIds::threshold, -44.0f);

    auto* dialog = askToSave();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->textEditor.getText(), "Mine");
    press (dialog->primaryButton);

    auto* question = expectMessage ("Overwrite Preset", "\"Mine\" already exists. Overwrite it?");
    ASSERT_NE (question, nullptr);
    EXPECT_EQ (question->confirmButton.getButtonText(), "OVERWRITE");
    EXPECT_EQ (question->cancelButton.getButtonText(), "CANCEL");
    press (question->confirmButton);

    EXPECT_DOUBLE_EQ (storedValue (presetFile ("User/Mine"), ParamIds::threshold), -44.0);
    EXPECT_FALSE (processor().isStateDirty (0));
}

TEST_F (PresetSaving, TypedNamesAreSavedCleanAndTheQuestionQuotesTheCleanName)
{
    // In these cases the .ost ending goes, the slash and the colon become spaces, and the ends are
    // trimmed. A question mark followed by two spaces leaves a single space, so "Kick?  Snappy*"
    // ends up as "Kick Snappy".
    const struct { const char* typed; const char* clean; } cases[] = {
        { "Warm.ost", "Warm" },
        { "  A/B:C  ", "A B C" },
        { "Kick?  Snappy*", "Kick Snappy" },
    };

    for (const auto& c : cases)
    {
        // The file already has the clean name, so the question appears only if the typed name was
        // cleaned before the lookup.
        const auto existing = writePreset (root, juce::String ("User/") + c.clean, { { ParamIds::threshold, -5.0 } });
        const auto before = existing.loadFileAsString();
        open();
        f->setRaw (ParamIds::threshold, -35.0f);

        // "CANCEL" keeps the file; asked again, "OVERWRITE" replaces it.
        for (const auto overwrite : { false, true })
        {
            saveAs (c.typed);
            auto* question = expectMessage ("Overwrite Preset", juce::String ("\"") + c.clean + "\" already exists. Overwrite it?");
            ASSERT_NE (question, nullptr) << c.typed;
            press (overwrite ? question->confirmButton : question->cancelButton);
            // The old dialogs have to be gone before the next round, or its wait could find one of
            // them instead of the new one.
            TestSupport::pumpMessagesUntil ([&] { return access().dialogCount() == 0; });

            if (! overwrite)
            {
                EXPECT_EQ (existing.loadFileAsString(), before) << c.typed;
                EXPECT_EQ (access().presetRef()[0], "Factory/Default") << c.typed;
            }
        }

        EXPECT_DOUBLE_EQ (storedValue (existing, ParamIds::threshold), -35.0) << c.typed;
        EXPECT_EQ (access().presetRef()[0], juce::String ("User/") + c.clean) << c.typed;
        EXPECT_EQ (userFileCount(), 1) << c.typed;

        // The editor goes before the file does, and the next case opens a fresh one with a file of
        // its own.
        f.reset();
        existing.deleteFile();
    }
}

TEST_F (PresetSaving, NamesThatCannotBeUsedShowInvalidNameAndSaveNothing)
{
    open();
    // A changed threshold gives the fingerprint something to lose if a refused name were to touch
    // the state.
    f->setRaw (ParamIds::threshold, -35.0f);
    EditorFixture::settle();
    const auto before = stateFingerprint();

    // The last one passes the name rules but not the library's path rules.
    for (const auto* typed : { "   ", "...", ". . .", "con", "Con.txt", "COM1", "lpt9", "a..b" })
    {
        saveAs (typed);
        auto* message = expectMessage ("Invalid Name", invalidName);
        ASSERT_NE (message, nullptr) << typed;
        EXPECT_EQ (access().dialogCount(), 2) << "the name dialog is already closing underneath";
        press (message->confirmButton);
        // Both dialogs must close here, or the count of 2 would be wrong for the next name.
        EXPECT_TRUE (TestSupport::pumpMessagesUntil ([&] { return access().dialogCount() == 0; })) << typed;
    }

    EXPECT_EQ (userFileCount(), 0);
    EXPECT_EQ (stateFingerprint(), before);
}

TEST_F (PresetSaving, AFailedSaveKeepsTheFileAndTheStateAndSaysSo)
{
    const auto mine = openWithUnsavedChangesToMine();
    const auto original = mine.loadFileAsString();
    const auto before = stateFingerprint();

    // A disk that fills up while the preset is written.
    saveAs ("Mine");
    auto* question = expectMessage ("Overwrite Preset", "\"Mine\" already exists. Overwrite it?");
    ASSERT_NE (question, nullptr);
    {
        // triggerClick posts a message, so the save runs inside the pump below and the limit has
        // to cover both. It caps files at 64 bytes, less than the preset needs, and ends with this
        // block so that later writes work again.
        const TestSupport::ScopedFileSizeLimit fullDisk (64);
        question->confirmButton.triggerClick();
        // The error dialog has the same type as the question, so the pointers are compared to tell
        // the new one from the one that was just answered.
        TestSupport::pumpMessagesUntil ([&] { auto* top = openDialog<ConfirmContent> (access()); return top != nullptr && top != question; });
    }

    auto* message = expectMessage ("Preset not saved", couldNotSave);
    ASSERT_NE (message, nullptr);
    EXPECT_FALSE (message->cancelButton.isVisible());
    press (message->confirmButton);
    EXPECT_EQ (mine.loadFileAsString(), original);
    EXPECT_EQ (userFileCount(), 1) << "no temporary file is left behind";
    EXPECT_EQ (stateFingerprint(), before);
    EXPECT_EQ (display(), " Mine * ");

    // A user folder that cannot be made (a file stands in its place).
    const auto userFolder = root.getChildFile ("User");
    ASSERT_TRUE (userFolder.moveFileTo (root.getChildFile ("User moved")));
    ASSERT_TRUE (userFolder.replaceWithText ("not a folder"));
    saveAs ("Elsewhere");
    ASSERT_NE (expectMessage ("Preset not saved", couldNotSave), nullptr);
    EXPECT_EQ (stateFingerprint(), before);
}

TEST_F (PresetSaving, AReadOnlyUserFolderRefusesSavesAndDeletionsWithTheirMessages)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "the superuser may write anywhere; this test also runs as an ordinary user";

    const auto mine = openWithUnsavedChangesToMine();
    const auto original = mine.loadFileAsString();
    const auto before = stateFingerprint();

    const auto userFolder = root.getChildFile ("User");
    // On POSIX systems creating, replacing or deleting an entry needs write permission on the
    // folder, while writing into an existing file needs it on the file. Both are taken away so
    // that the save fails whichever way it writes.
    ASSERT_TRUE (mine.setReadOnly (true));
    ASSERT_TRUE (userFolder.setReadOnly (true));

    saveAs ("Mine");
    auto* question = expectMessage ("Overwrite Preset", "\"Mine\" already exists. Overwrite it?");
    ASSERT_NE (question, nullptr);
    press (question->confirmButton);
    auto* message = expectMessage ("Preset not saved", couldNotSave);
    ASSERT_NE (message, nullptr);
    press (message->confirmButton);
    TestSupport::pumpMessagesUntil ([&] { return access().dialogCount() == 0; });

    saveAs ("Brand New");
    message = expectMessage ("Preset not saved", couldNotSave);
    ASSERT_NE (message, nullptr);
    press (message->confirmButton);
    TestSupport::pumpMessagesUntil ([&] { return access().dialogCount() == 0; });

    access().requestDeletePreset();
    auto* confirmation = waitForDialog<ConfirmContent> (access());
    ASSERT_NE (confirmation, nullptr);
    press (confirmation->confirmButton);
    ASSERT_NE (expectMessage ("Delete Preset", "We couldn't delete this preset. Please try again."), nullptr);

    // The folder becomes writable again because the files in it couldn't be removed otherwise; the
    // preset itself stays read-only, which doesn't prevent reading it.
    userFolder.setReadOnly (false);
    EXPECT_EQ (mine.loadFileAsString(), original);
    EXPECT_EQ (userFileCount(), 1);
    EXPECT_EQ (stateFingerprint(), before);
    // A failed deletion doesn't fall back to Default, so the reference still names the preset.
    EXPECT_EQ (access().presetRef()[0], "User/Mine");
}

//==============================================================================
TEST_F (PresetSaving, FactoryPresetsCannotBeDeleted)
{
    open (true);
    access().loadPreset ("Factory/Guitar Juice");

    access().requestDeletePreset();
    auto* message = expectMessage ("Delete Preset", "Factory presets cannot be deleted.");
    ASSERT_NE (message, nullptr);
    EXPECT_FALSE (message->cancelButton.isVisible());
    press (message->confirmButton);
    ASSERT_TRUE (TestSupport::pumpMessagesUntil ([&] { return access().dialogCount() == 0; }));

    // In the menu the row looks disabled, and a click on it only closes the menu.
    access().expandedGroups()["Factory"] = false;
    editor().handleCommandMessage (TorvelAudioProcessorEditor::cmdOpenPresetMenu);
    // The menu has to reach y 55 before the click, since the pointer is moved to where the row is
    // at that moment.
    ASSERT_TRUE (TestSupport::pumpMessagesUntil ([&] { return access().presetMenu() != nullptr
                                                              && access().presetMenu()->getBounds().getY() == 55; }));
    auto& list = presetMenuContent (access())->getList();
    // With rows 28 high, 4 * 28 + 14 is 126, the middle of the fifth row. Collapsing Factory above
    // changes which rows are listed, so the index depends on it.
    ASSERT_TRUE (TestSupport::XInput::moveTo (list, { 100, 4 * 28 + 14 }));
    ASSERT_TRUE (TestSupport::XInput::click());

    EXPECT_TRUE (TestSupport::pumpMessagesUntil ([&] { return access().presetMenu() == nullptr; }));
    // The absence of a dialog can't be waited for, so messages run a little longer to give a late
    // one the chance to show.
    TestSupport::pumpMessages (100);
    EXPECT_EQ (access().dialogCount(), 0);
    EXPECT_TRUE (presetFile ("Factory/Guitar Juice").existsAsFile());
}

TEST_F (PresetSaving, AConfirmedDeletionRemovesTheFileAndLoadsDefault)
{
    const auto file = writePreset (root, "User/Sub/Deep Cut", { { ParamIds::threshold, -31.0 } });
    open();
    auto& a = access();
    a.loadPreset ("User/Sub/Deep Cut");
    // State B now refers to the same preset, so the deletion has to deal with a reference in each
    // state.
    editor().handleCommandMessage (TorvelAudioProcessorEditor::cmdCopyToOtherState);
    ASSERT_EQ (a.presetRef()[1], "User/Sub/Deep Cut");

    // "CANCEL" keeps it; confirmed, it goes.
    for (const auto confirm : { false, true })
    {
        a.requestDeletePreset();
        auto* question = expectMessage ("Delete Preset", "Are you sure you want to permanently delete\n\"Deep Cut\"?");
        ASSERT_NE (question, nullptr);
        EXPECT_EQ (question->confirmButton.getButtonText(), "DELETE");
        EXPECT_EQ (question->cancelButton.getButtonText(), "CANCEL");
        press (confirm ? question->confirmButton : question->cancelButton);
        EXPECT_EQ (file.existsAsFile(), ! confirm);
    }

    EXPECT_TRUE (TestSupport::pumpMessagesUntil ([&] { return a.dialogCount() == 0; })) << "no message follows";
    EXPECT_FALSE (listed ("User/Sub/Deep Cut"));
    EXPECT_EQ (a.presetRef()[0], "Factory/Default");
    // Default's threshold of -10 has replaced the preset's -31, so its values were loaded along
    // with its name.
    EXPECT_FLOAT_EQ (f->rawValue (ParamIds::threshold), -10.0f);
    EXPECT_EQ (display(), " Default ");

    // B referred to it too: the editor's copy falls back, the processor's own reference stays.
    EXPECT_EQ (a.presetRef()[1], "Factory/Default");
    EXPECT_EQ (processor().getStatePresetRef (1), "User/Sub/Deep Cut");
}

TEST_F (PresetSaving, APresetRemovedBeforeTheConfirmationIsNoError)
{
    const auto file = writePreset (root, "User/Gone Soon", {});
    open();
    access().loadPreset ("User/Gone Soon");

    access().requestDeletePreset();
    auto* question = waitForDialog<ConfirmContent> (access());
    ASSERT_NE (question, nullptr);
    // The file goes while the question is open, so the confirmed deletion finds nothing to remove.
    // The result is that of a deletion that worked: no error, and Default is loaded.
    ASSERT_TRUE (file.deleteFile());
    press (question->confirmButton);

    EXPECT_TRUE (TestSupport::pumpMessagesUntil ([&] { return access().dialogCount() == 0; })) << "no message follows";
    EXPECT_EQ (access().presetRef()[0], "Factory/Default");
    EXPECT_EQ (display(), " Default ");
}

TEST_F (PresetSaving, OnlyFilesInsideTheUserFolderAreDeleted)
{
    // On a file system that tells letter cases apart, "user" is not the User folder.
    const auto file = writePreset (root, "user/Lookalike", {});
    open();
    access().loadPreset ("user/Lookalike");
    // The preset does load from the other folder, which shows that the refusal below comes from
    // the deletion and not from a failed load.
    ASSERT_EQ (access().presetRef()[0], "user/Lookalike");

    access().requestDeletePreset();
    auto* question = waitForDialog<ConfirmContent> (access());
    ASSERT_NE (question, nullptr);
    press (question->confirmButton);

    ASSERT_NE (expectMessage ("Delete Preset", "We couldn't delete this preset. Please try again."), nullptr);
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_EQ (access().presetRef()[0], "user/Lookalike");
}
