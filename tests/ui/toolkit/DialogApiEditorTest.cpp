/*
 * Opens dialogs over a real editor and checks the editor's list of open dialogs, the keyboard
 * focus and the results delivered. A dialog stays registered while it fades out, so two can be
 * listed at once when one opens from the result of another. The other tests destroy the editor at
 * different moments of a dialog's life and pump messages afterwards, to show that no late timer or
 * deferred call delivers a result.
 */
#include "ui/editor/EditorTestAccess.h"
#include "ui/toolkit/DialogApi.h"

#include "support/MessagePump.h"
#include "support/TestWindow.h"
#include "support/XInput.h"

#include <gtest/gtest.h>

using namespace OstDialog;
namespace XInput = TestSupport::XInput;

namespace
{
    /** The editor in a window, and the results its dialogs delivered. */
    struct EditorDialogFixture : EditorFixture
    {
        bool ready() { return window.waitUntilReady(); }

        std::function<void (int)> recordResult() { return [this] (int r) { results.add (r); }; }

        // Null when no dialog is registered, and also when the top one is not an
        // EmbeddedDialogHost.
        EmbeddedDialogHost* topHost() const { return dynamic_cast<EmbeddedDialogHost*> (access.topDialog()); }

        bool waitUntilShown()
        {
            return TestSupport::pumpMessagesUntil ([this] { return topHost() != nullptr && ! topHost()->isFading(); });
        }

        // Counts the child components themselves, independently of the editor's own list, so a
        // host that left the list but stayed in the editor is noticed.
        int hostsOverTheEditor() const
        {
            int count = 0;

            for (auto* child : editor->getChildren())
                count += dynamic_cast<EmbeddedDialogHost*> (child) != nullptr ? 1 : 0;

            return count;
        }

        // The base class has created the editor by the time this member is built. It is also
        // destroyed before the base, so the window goes first.
        TestSupport::TestWindow window { *editor };
        juce::Array<int> results;
    };
}

TEST (DialogApiOverTheEditor, StackedDialogsStayRegisteredUntilEachIsRemoved)
{
    EditorDialogFixture f;
    ASSERT_TRUE (f.ready());
    auto& a = f.access;
    // Both are filled in by the callback, which runs later while messages are pumped, so they have
    // to outlive the dialogs.
    EmbeddedDialogHost* second = nullptr;
    int dialogsWithTheSecond = 0;

    showConfirm (f.editor.get(), "Overwrite Preset", "\"Bass\" already exists. Overwrite it?", "OVERWRITE", "CANCEL",
                 [&] (int r)
                 {
                     f.results.add (r);
                     showConfirm (f.editor.get(), "Preset not saved", "We couldn't save your preset. Please try again.",
                                  "OK", "", f.recordResult());
                     // The new dialog is already on top when showConfirm returns, so it can be
                     // picked up here.
                     second = f.topHost();
                     // Counted here: the first one's fade-out runs on the real clock, and on a loaded
                     // machine it may be over before the test next looks.
                     dialogsWithTheSecond = a.dialogCount();
                 });

    auto* first = f.topHost();
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (a.dialogCount(), 1);
    EXPECT_EQ (first->getBounds(), f.editor->getLocalBounds());
    ASSERT_TRUE (f.waitUntilShown());

    ASSERT_TRUE (XInput::key ("Return"));
    ASSERT_TRUE (TestSupport::pumpMessagesUntil ([&] { return second != nullptr; }));
    EXPECT_NE (second, first);
    EXPECT_EQ (dialogsWithTheSecond, 2);
    EXPECT_EQ (a.topDialog(), second);

    // The first leaves the stack when its fade-out ends; the second stays on top with the focus.
    ASSERT_TRUE (TestSupport::pumpMessagesUntil ([&] { return a.dialogCount() == 1; }));
    EXPECT_EQ (a.topDialog(), second);
    EXPECT_EQ (f.hostsOverTheEditor(), 1);
    // Escape goes to whatever has the keyboard focus, so the second dialog must have it before the
    // key is sent.
    ASSERT_TRUE (TestSupport::pumpMessagesUntil ([&] { return second->hasKeyboardFocus (false); }));

    ASSERT_TRUE (XInput::key ("Escape"));
    ASSERT_TRUE (TestSupport::pumpMessagesUntil ([&] { return a.dialogCount() == 0; }));
    EXPECT_EQ (a.topDialog(), nullptr);
    EXPECT_EQ (f.hostsOverTheEditor(), 0);
    // 1 is the first dialog's Return and 0 the second one's Escape, in the order in which they
    // were delivered.
    EXPECT_EQ (f.results, juce::Array<int> ({ 1, 0 }));
}

TEST (DialogApiOverTheEditor, AnEditorClosedWhileADialogIsOpenGetsNoResult)
{
    // Closed while the dialog fades in, and while it is fully shown.
    for (const auto waitForFadeIn : { false, true })
    {
        SCOPED_TRACE (waitForFadeIn ? "shown" : "fading in");
        // Lives outside the fixture's scope, because a late callback would come after the fixture
        // is gone and must still have somewhere to write.
        juce::Array<int> results;
        {
            EditorDialogFixture f;
            ASSERT_TRUE (f.ready());
            showPresetName (f.editor.get(), "Save Preset", "Enter a name for the new preset", "My Preset",
                            [&results] (int r, const juce::String&) { results.add (r); });

            if (waitForFadeIn)
                ASSERT_TRUE (f.waitUntilShown());

            // Destroys the editor while its window still exists and the dialog is open, with no
            // answer given.
            f.editor.reset();
        }

        // Every timer and deferred call of the dialog comes due now and must find it gone.
        TestSupport::pumpMessages (400);
        EXPECT_TRUE (results.isEmpty());
    }
}

TEST (DialogApiOverTheEditor, AnEditorClosedDuringTheFadeOutKeepsItsOneResult)
{
    juce::Array<int> results;
    // Becomes null by itself when the host is deleted, so it can be checked after the editor is
    // gone.
    juce::Component::SafePointer<juce::Component> host;
    {
        EditorDialogFixture f;
        ASSERT_TRUE (f.ready());
        showConfirm (f.editor.get(), "Delete Preset", "Are you sure?", "Delete", "Cancel",
                     [&results] (int r) { results.add (r); });
        ASSERT_TRUE (f.waitUntilShown());
        host = f.topHost();

        ASSERT_TRUE (XInput::key ("Return"));
        ASSERT_TRUE (TestSupport::pumpMessagesUntil ([&results] { return ! results.isEmpty(); }));
        // Makes sure the editor really closes in the middle of the fade-out. If the fade were
        // already over, the test would prove nothing.
        ASSERT_TRUE (f.topHost()->isClosing());
        ASSERT_TRUE (f.topHost()->isFading());

        f.editor.reset();
        // The fading host must not outlive the editor it lies over.
        EXPECT_EQ (host, nullptr);
    }

    TestSupport::pumpMessages (400);
    // The result from before the close is kept, and the aborted fade adds no second one.
    EXPECT_EQ (results, juce::Array<int> ({ 1 }));
}
