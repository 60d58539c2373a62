/*
 * Sends real key presses to a dialog host inside a recording parent and checks where they end up:
 * as a result code in the callback, in the parent, or nowhere. Keys travel through the X server to
 * the focused component, so a test first calls show() and later waits for an effect before it
 * checks anything. The results array and the parent's list of keys together account for the keys
 * sent. The last test checks the layout alone and needs no window.
 */
#include "ui/toolkit/EmbeddedDialogHost.h"

#include "support/MessagePump.h"
#include "support/PressCounter.h"
#include "support/TestWindow.h"
#include "support/XInput.h"

#include <gtest/gtest.h>

using OstDialog::EmbeddedDialogHost;

namespace
{
    // Stands for a content that wants Return for itself; the host asks it before turning the key
    // into a result.
    struct RefusingReturn : OstDialog::OstModalContent
    {
        bool acceptsReturnKey (const juce::KeyPress&) override { return false; }
    };

    /** An editor-sized parent that records the keys its dialog host passes on. */
    struct KeyRecordingParent : juce::Component
    {
        KeyRecordingParent() { setSize (832, 480); setWantsKeyboardFocus (true); }
        // Returning true ends the key's journey here, so a key is recorded once.
        bool keyPressed (const juce::KeyPress& key) override { passedOn.add (key); return true; }
        juce::Array<juce::KeyPress> passedOn;
    };

    bool eventually (const std::function<bool()>& condition) { return TestSupport::pumpMessagesUntil (condition); }

    // Ties a host to its parent, a window and a result list. The tests pass in a content made with
    // new and never delete it themselves.
    struct HostFixture
    {
        explicit HostFixture (OstDialog::OstModalContent* content)
            : host (content, [this] (int r) { results.add (r); })
        {
            parent.addAndMakeVisible (host);
            host.setBounds (parent.getLocalBounds());
        }

        // Returns true once the host itself has the focus. A key sent earlier could go elsewhere,
        // so tests must stop if this fails.
        bool show()
        {
            if (! window.waitUntilReady())
                return false;

            host.grabKeyboardFocus();
            host.present();
            // The argument false leaves child components out: the focus must be on the host and
            // not on something inside it.
            return TestSupport::pumpMessagesUntil ([this] { return host.hasKeyboardFocus (false); });
        }

        KeyRecordingParent parent;
        EmbeddedDialogHost host;
        // Declared after the parent it shows, so it is destroyed first and never holds a dead
        // component.
        TestSupport::TestWindow window { parent };
        juce::Array<int> results;
    };
}

TEST (EmbeddedDialogHost, EscapeGivesZeroAndReturnOne)
{
    HostFixture f (new OstDialog::OstModalContent());
    ASSERT_TRUE (f.show());

    ASSERT_TRUE (TestSupport::XInput::key ("Escape"));
    ASSERT_TRUE (TestSupport::XInput::key ("Return"));
    ASSERT_TRUE (TestSupport::XInput::key ("ctrl+Return"));
    EXPECT_TRUE (eventually ([&f] { return f.results.size() == 3; }));
    // The host goes on reporting after a result: it doesn't close itself, and closing is left to
    // the callback's owner.
    EXPECT_EQ (f.results, juce::Array<int> ({ 0, 1, 1 }));

    // Other keys travel on to the parent.
    ASSERT_TRUE (TestSupport::XInput::key ("a"));
    ASSERT_TRUE (eventually ([&f] { return f.parent.passedOn.size() > 0; }));
    // A count of one also proves that Escape and both Returns before it were not passed on.
    EXPECT_EQ (f.parent.passedOn.size(), 1);
    EXPECT_EQ (f.parent.passedOn[0].getTextCharacter(), 'a');
    EXPECT_EQ (f.results.size(), 3);
}

TEST (EmbeddedDialogHost, ContentRefusingReturnLetsItPassUnlessCtrlIsHeld)
{
    HostFixture f (new RefusingReturn());
    ASSERT_TRUE (f.show());

    ASSERT_TRUE (TestSupport::XInput::key ("Return"));
    ASSERT_TRUE (eventually ([&f] { return f.parent.passedOn.size() > 0; }));
    EXPECT_TRUE (f.parent.passedOn[0].isKeyCode (juce::KeyPress::returnKey));
    EXPECT_TRUE (f.results.isEmpty());

    ASSERT_TRUE (TestSupport::XInput::key ("ctrl+Return"));
    EXPECT_TRUE (eventually ([&f] { return f.results.size() > 0; }));
    EXPECT_EQ (f.results, juce::Array<int> ({ 1 }));
    // Ctrl+Return became a result and stayed with the host; the one key recorded is still the
    // plain Return.
    EXPECT_EQ (f.parent.passedOn.size(), 1);
}

TEST (EmbeddedDialogHost, AClosingHostSwallowsEveryKey)
{
    HostFixture f (new OstDialog::OstModalContent());
    ASSERT_TRUE (f.show());
    // From here on the host is closing, although it still exists and keeps receiving input.
    f.host.dismiss ({});

    for (const auto* key : { "Escape", "Return", "a", "shift+Right" })
        ASSERT_TRUE (TestSupport::XInput::key (key));

    // A click after all of those: once it has arrived, so have they.
    TestSupport::PressCounter presses (f.host);
    // X delivers events in order, and a closing host still takes clicks, so the click marks the
    // end of the keys.
    ASSERT_TRUE (TestSupport::XInput::moveTo (f.host, { 10, 10 }) && TestSupport::XInput::click());
    ASSERT_TRUE (eventually ([&presses] { return presses.getPresses() > 0; }));

    EXPECT_TRUE (f.results.isEmpty());
    EXPECT_TRUE (f.parent.passedOn.isEmpty());
}

TEST (EmbeddedDialogHost, CentresTheContentAtItsSizeOr640By384WithoutOne)
{
    auto* sized = new OstDialog::OstModalContent();
    sized->setSize (480, 180);
    EmbeddedDialogHost host (sized, {});
    host.setSize (832, 480);
    // Centred in 832 x 480: (832 - 480) / 2 = 176 and (480 - 180) / 2 = 150.
    EXPECT_EQ (sized->getBounds(), juce::Rectangle<int> (176, 150, 480, 180));

    auto* unsized = new OstDialog::OstModalContent();
    EmbeddedDialogHost fallback (unsized, {});
    fallback.setSize (832, 481);
    // The content has no size of its own, so it gets 640 x 384. The odd height leaves 97 pixels to
    // share, and the half pixel is dropped: y is 48.
    EXPECT_EQ (unsized->getBounds(), juce::Rectangle<int> (96, 48, 640, 384));
}
