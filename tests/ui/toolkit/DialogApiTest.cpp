/*
 * Drives the dialogs over a plain parent component with real clicks and keys, and collects what
 * their callbacks receive. A dialog delivers its result as soon as it is answered and then fades
 * out, so the host is still there for a while and may receive more input. The tests use that time
 * to try for a second result, or to open the next dialog from the first one's callback. The name
 * dialog is also followed into PresetLibrary, which cleans the name that the dialog passes on.
 */
#include "ui/toolkit/DialogApi.h"
#include "state/PresetLibrary.h"

#include "support/MessagePump.h"
#include "support/TestWindow.h"
#include "support/XInput.h"

#include <gtest/gtest.h>

using namespace OstDialog;
namespace XInput = TestSupport::XInput;

namespace
{
    /** An editor-sized parent in a window, with the dialogs over it and the results they delivered. */
    struct DialogFixture
    {
        // The window is already built around the parent at this point, because member initialisers
        // run before the constructor's body.
        DialogFixture() { parent.setSize (832, 480); }

        bool ready() { return window.waitUntilReady(); }

        std::function<void (int)> recordResult() { return [this] (int r) { results.add (r); }; }

        std::function<void (int, const juce::String&)> recordNamedResult()
        {
            return [this] (int r, const juce::String& text) { results.add (r); texts.add (text); };
        }

        // Searches from the last child, the one in front, and stops at the first host. If that
        // host holds another type of content the result is null, even when a host behind it would
        // match.
        template <typename Content>
        Content* topContent() const
        {
            for (int i = parent.getNumChildComponents(); --i >= 0;)
                if (auto* host = dynamic_cast<EmbeddedDialogHost*> (parent.getChildComponent (i)))
                    return dynamic_cast<Content*> (host->getContent());

            return nullptr;
        }

        int numHosts() const
        {
            int count = 0;

            for (auto* child : parent.getChildren())
                count += dynamic_cast<EmbeddedDialogHost*> (child) != nullptr ? 1 : 0;

            return count;
        }

        bool waitUntilAllRemoved() { return TestSupport::pumpMessagesUntil ([this] { return numHosts() == 0; }); }

        bool waitUntilShown()
        {
            return TestSupport::pumpMessagesUntil ([this]
            {
                // Looks at the frontmost child only. With no children the index is -1, for which
                // getChildComponent gives null, so the wait simply goes on.
                auto* host = dynamic_cast<EmbeddedDialogHost*> (parent.getChildComponent (parent.getNumChildComponents() - 1));
                return host != nullptr && ! host->isFading();
            });
        }

        // Clicks with the real mouse, so the component must be on screen. The click is left out if
        // the move fails.
        static bool click (juce::Component& c) { return XInput::moveTo (c, c.getLocalBounds().getCentre()) && XInput::click(); }

        // Declared before the window that shows it, so it is built first and destroyed last.
        juce::Component parent;
        TestSupport::TestWindow window { parent };
        juce::Array<int> results;
        juce::StringArray texts;
    };

    const juce::String title ("Delete Preset");
    const juce::String question ("Are you sure you want to permanently delete\n\"Bass\"?");
}

TEST (DialogApi, EveryWayOutOfAConfirmationDeliversExactlyOneResult)
{
    // Each row answers the dialog and at once tries a second way out while it fades. In the first
    // row the confirm click gives 1, and the cancel click that follows must not add a 0.
    const struct { const char* name; std::function<bool (ConfirmContent&)> actions; int expected; } cases[] = {
        { "confirm, then cancel", [] (ConfirmContent& c) { return DialogFixture::click (c.confirmButton) && DialogFixture::click (c.cancelButton); }, 1 },
        { "cancel, then Return",  [] (ConfirmContent& c) { return DialogFixture::click (c.cancelButton) && XInput::key ("Return"); }, 0 },
        { "Escape, then Return",  [] (ConfirmContent&) { return XInput::key ("Escape") && XInput::key ("Return"); }, 0 },
        { "Return, then Escape",  [] (ConfirmContent&) { return XInput::key ("Return") && XInput::key ("Escape"); }, 1 },
        { "Ctrl+Return",          [] (ConfirmContent&) { return XInput::key ("ctrl+Return"); }, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        DialogFixture f;
        ASSERT_TRUE (f.ready());

        showConfirm (&f.parent, title, question, "Delete", "Cancel", f.recordResult());
        auto* content = f.topContent<ConfirmContent>();
        ASSERT_NE (content, nullptr);
        // Waits for the end of the fade-in, so that the actions meet a fully shown dialog and the
        // second one falls into the fade-out.
        ASSERT_TRUE (f.waitUntilShown());

        ASSERT_TRUE (c.actions (*content));
        ASSERT_TRUE (f.waitUntilAllRemoved());
        // With the dialog gone, another key must not bring a further result.
        ASSERT_TRUE (XInput::key ("Escape"));
        EXPECT_EQ (f.results, juce::Array<int> ({ c.expected }));
    }
}

TEST (DialogApi, ResultArrivesWhileTheDialogStillFadesOut)
{
    DialogFixture f;
    ASSERT_TRUE (f.ready());
    bool hostWasClosing = false;

    showConfirm (&f.parent, "Preset not loaded", "We couldn't load this preset. Please try again.", "OK", "",
                 [&] (int)
                 {
                     // This is the only dialog, so its host is the parent's child 0.
                     auto* host = dynamic_cast<EmbeddedDialogHost*> (f.parent.getChildComponent (0));
                     hostWasClosing = host != nullptr && host->isClosing() && host->isFading();
                 });
    f.waitUntilShown();

    ASSERT_TRUE (XInput::key ("Return"));
    // Checked without waiting: the result has to arrive before XInput::key returns.
    EXPECT_TRUE (hostWasClosing);
    EXPECT_TRUE (f.waitUntilAllRemoved());
}

TEST (DialogApi, ADialogOpenedFromAResultKeepsTheParentDarkenedThroughout)
{
    DialogFixture f;
    ASSERT_TRUE (f.ready());

    showConfirm (&f.parent, "Overwrite Preset", "\"Bass\" already exists. Overwrite it?", "OVERWRITE", "CANCEL",
                 [&f] (int r)
                 {
                     f.results.add (r);
                     showConfirm (&f.parent, "Preset not saved", "We couldn't save your preset. Please try again.", "OK", "", f.recordResult());
                 });
    ASSERT_TRUE (f.waitUntilShown());
    ASSERT_TRUE (XInput::key ("Return"));
    // The first host is fading out and the second has just been added by the callback. With a
    // single host left, the hand-over of the darkening could not be observed.
    ASSERT_EQ (f.numHosts(), 2);

    // Whichever host paints the darkening, it stays at its full level while one fades out and the
    // other fades in.
    auto lowestDim = 1.0f;
    // The condition runs again and again while messages are pumped, so it also serves to sample
    // the dim level during both fades. The lowest value is kept, which makes a short dip count
    // even if the level recovers.
    ASSERT_TRUE (TestSupport::pumpMessagesUntil ([&]
    {
        for (auto* child : f.parent.getChildren())
            if (auto* host = dynamic_cast<EmbeddedDialogHost*> (child); host != nullptr && host->ownsDimming())
                lowestDim = juce::jmin (lowestDim, host->getDimLevel());

        // The count is tested first. It guarantees that child 0 is a host before the reference
        // cast, which would throw for anything else.
        return f.numHosts() == 1 && ! dynamic_cast<EmbeddedDialogHost&> (*f.parent.getChildComponent (0)).isFading();
    }));
    EXPECT_EQ (lowestDim, 1.0f);
    // Confirms that the remaining host is the second dialog and not the first.
    EXPECT_EQ (f.topContent<ConfirmContent>()->titleLabel.getText(), "Preset not saved");

    ASSERT_TRUE (XInput::key ("Escape"));
    ASSERT_TRUE (f.waitUntilAllRemoved());
    EXPECT_EQ (f.results, juce::Array<int> ({ 1, 0 }));
}

TEST (DialogApi, NothingIsShownWithoutAParentOrAContent)
{
    DialogFixture f;
    int calls = 0;
    const auto count = [&calls] (ConfirmContent*, int) { ++calls; };
    const auto make = [] { return new ConfirmContent ("t", "m", {}, {}); };

    // Three ways of having nothing to show: no parent, no factory, and a factory that returns
    // null. The last call takes the same missing parent through showConfirm.
    showDialog<ConfirmContent> (nullptr, make, wireConfirmButtons, count);
    showDialog<ConfirmContent> (&f.parent, nullptr, wireConfirmButtons, count);
    showDialog<ConfirmContent> (&f.parent, [] { return nullptr; }, wireConfirmButtons, count);
    showConfirm (nullptr, "t", "m", {}, {}, [&calls] (int) { ++calls; });

    EXPECT_EQ (f.parent.getNumChildComponents(), 0);
    // The callback is not called at all, not even with the 0 of a cancelled dialog, so a caller
    // gets no answer in these cases.
    EXPECT_EQ (calls, 0);
}

TEST (DialogApi, NameEntryStartsWithTheDefaultNameSelectedAndTypingReplacesIt)
{
    DialogFixture f;
    ASSERT_TRUE (f.ready());

    showPresetName (&f.parent, "Save Preset", "Enter a name for the new preset", "My Preset", f.recordNamedResult());
    auto* content = f.topContent<PresetNameContent>();
    ASSERT_NE (content, nullptr);
    // Checked right after opening and without pumping, so the focus has to be set before
    // showPresetName returns.
    EXPECT_TRUE (content->textEditor.hasKeyboardFocus (false));
    // "My Preset" has nine characters, so the range from 0 to 9 is the whole name.
    EXPECT_EQ (content->textEditor.getHighlightedRegion(), juce::Range<int> (0, 9));

    // Nothing is deleted first. The selection makes the first character replace the default name.
    ASSERT_TRUE (XInput::type ("Bass a"));
    // Clicking before the last character has arrived would deliver a shortened name.
    EXPECT_TRUE (TestSupport::pumpMessagesUntil ([content] { return content->textEditor.getText() == "Bass a"; }));
    ASSERT_TRUE (DialogFixture::click (content->primaryButton));
    ASSERT_TRUE (f.waitUntilAllRemoved());

    EXPECT_EQ (f.results, juce::Array<int> ({ 1 }));
    EXPECT_EQ (f.texts, juce::StringArray ({ "Bass a" }));
}

TEST (DialogApi, NameEntryKeysGiveOneResultWithTheText)
{
    const struct { const char* keys; int expected; } cases[] = {
        { "Return", 1 },
        { "Escape", 0 },
        { "ctrl+Return", 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.keys);
        DialogFixture f;
        ASSERT_TRUE (f.ready());

        showPresetName (&f.parent, "Save Preset", "Enter a name for the new preset", "Lead", f.recordNamedResult());
        // Sent without waiting for the fade-in, so a key must also work on a dialog that is still
        // appearing.
        ASSERT_TRUE (XInput::key (c.keys));
        // The same key again, which must not deliver a second result.
        ASSERT_TRUE (XInput::key (c.keys));
        ASSERT_TRUE (f.waitUntilAllRemoved());

        EXPECT_EQ (f.results, juce::Array<int> ({ c.expected }));
        // The text comes along with a cancel too, so a callback has to look at the result and not
        // at the text to tell the two apart.
        EXPECT_EQ (f.texts, juce::StringArray ({ "Lead" }));
    }
}

TEST (DialogApi, BadNamesReachTheLibraryOnlyAsItsOwnRulesAllow)
{
    // Far longer than the 64 characters the library keeps. The dialog itself must pass on the full
    // 1200.
    const auto longName = juce::String::repeatedString ("x", 1200);

    // What the user enters, what the dialog hands back, and the name the preset library would save.
    const struct { const char* name; juce::String entered; juce::String delivered; juce::String saved; } cases[] = {
        { "empty",              "",                               "",                         "" },
        { "only spaces",        "    ",                           "    ",                     "" },
        { "very long",          longName,                         longName,                   longName.substring (0, 64) },
        { "control characters", juce::String ("a\tb") + juce::String::charToString (0x1b) + "c",
                                juce::String ("a\tb") + juce::String::charToString (0x1b) + "c", "a b c" },
        { "path separators",    "../Factory/Default\\x:y",        "../Factory/Default\\x:y",  ".. Factory Default x y" },
        { "parent step",        "..",                             "..",                       "" },
        { "reserved name",      "CON",                            "CON",                      "" },
        { "outside the BMP",    juce::String::fromUTF8 ("\xf0\x9f\x8e\xb9 Keys"),
                                juce::String::fromUTF8 ("\xf0\x9f\x8e\xb9 Keys"),
                                juce::String::fromUTF8 ("\xf0\x9f\x8e\xb9 Keys") },
        { "pasted lines",       "Warm\r\nBass\nLead",             "Warm  Bass Lead",          "Warm Bass Lead" },
    };

    // The rows show where the work is done. The dialog only turns pasted text into a single line,
    // and the library does the rest: control characters and path separators become spaces, long
    // names are cut, and blank or reserved names become empty.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        DialogFixture f;
        ASSERT_TRUE (f.ready());

        showPresetName (&f.parent, "Save Preset", "Enter a name for the new preset", "My Preset", f.recordNamedResult());
        auto* content = f.topContent<PresetNameContent>();
        ASSERT_NE (content, nullptr);

        // Pasted over the selected default name.
        juce::SystemClipboard::copyTextToClipboard (c.entered);
        // Pasting nothing would leave the default name in place, so the empty case deletes the
        // selection instead.
        ASSERT_TRUE (c.entered.isEmpty() ? XInput::key ("BackSpace") : XInput::key ("ctrl+v"));
        // Compares with the delivered text and not with the entered one, because the editor
        // changes line breaks on pasting: "\r\n" becomes two spaces and "\n" one.
        ASSERT_TRUE (TestSupport::pumpMessagesUntil ([&] { return content->textEditor.getText() == c.delivered; }));
        ASSERT_TRUE (DialogFixture::click (content->primaryButton));
        ASSERT_TRUE (f.waitUntilAllRemoved());

        // Stops the test before the list is indexed if there was no result or more than one.
        ASSERT_EQ (f.texts.size(), 1);
        EXPECT_EQ (f.texts[0], c.delivered);
        // In the last row the two spaces after "Warm" reach this call unchanged, and the library
        // reduces them to one.
        EXPECT_EQ (PresetLibrary::sanitisePresetName (f.texts[0]), c.saved);
    }
}
