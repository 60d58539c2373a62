/*
 * Drives the state menu's four buttons with real pointer input and checks their layout, the order
 * in which callbacks run, and what happens when a callback destroys the menu. The fixture wires
 * named recorders into the menu, so a click shows up as entries in one ordered log. Tests that
 * click need the parent in a ready window first, and they compare the log only after waiting for
 * it to reach the expected length.
 */
#include "ui/toolkit/OstStateMenu.h"

#include "support/MessagePump.h"
#include "support/TestWindow.h"
#include "support/XInput.h"

#include <gtest/gtest.h>

using OstDialog::OstStateMenu;

namespace
{
    /** A state menu in a window, recording which actions ran, in order. */
    struct MenuFixture
    {
        explicit MenuFixture (bool pasteEnabled = true)
        {
            // A recorder keeps the bare name pointer, which is enough because the names passed
            // below are string literals.
            auto record = [this] (const char* name) { return [this, name] { calls.add (name); }; };
            menu = std::make_unique<OstStateMenu> ("Copy A to B", pasteEnabled, record ("copyOther"), record ("copy"),
                                                   record ("paste"), record ("reset"), record ("dismiss"));
            parent.setSize (200, 160);
            parent.addAndMakeVisible (*menu);
            // Four rows of 32 pixels make 128, so no entry is cut short and the whole menu lies
            // inside the 200 by 160 parent.
            menu->setBounds (0, 0, 160, 128);
        }

        // A failed move short-circuits the click, so a press never lands on the previous target.
        // Buttons use X11 numbering: 1 is left, 3 is right.
        bool click (juce::Button& entry, int button = 1)
        {
            return TestSupport::XInput::moveTo (entry, entry.getLocalBounds().getCentre())
                && TestSupport::XInput::click (button);
        }

        // Waiting for at least the count lets surplus calls end the wait too; the exact comparison
        // that follows then reports them.
        bool waitForCalls (int count)
        {
            return TestSupport::pumpMessagesUntil ([this, count] { return calls.size() >= count; });
        }

        juce::Component parent;
        std::unique_ptr<OstStateMenu> menu;
        juce::StringArray calls;
    };
}

TEST (OstStateMenu, EntriesStackFromTheTopInThirtyTwoPixelRows)
{
    MenuFixture f;
    auto& m = *f.menu;
    EXPECT_EQ (m.copyOtherButton.getButtonText(), "Copy A to B");
    EXPECT_EQ (m.resetButton.getButtonText(), "Reset to default");

    // At 80 pixels two full rows leave 80 - 64 = 16 for the third and nothing for the fourth; at
    // 20 the first row takes it all.
    const struct { int height; int rows[4]; } cases[] = {
        { 128, { 32, 32, 32, 32 } },
        { 80,  { 32, 32, 16, 0 } },
        { 20,  { 20, 0, 0, 0 } },
    };

    for (const auto& c : cases)
    {
        m.setSize (160, c.height);
        // Sums the expected heights, so at 80 the empty fourth row is expected at y = 32 + 32 + 16
        // = 80, still 160 wide.
        auto y = 0;
        int i = 0;

        for (auto* entry : { &m.copyOtherButton, &m.copyButton, &m.pasteButton, &m.resetButton })
        {
            EXPECT_EQ (entry->getBounds(), juce::Rectangle<int> (0, y, 160, c.rows[i])) << c.height << " row " << i;
            EXPECT_TRUE (entry->getProperties()["ostStateMenuButton"]);
            y += c.rows[i++];
        }
    }

    // Only the outer ends of the stack are rounded: the first entry has its first two radii set,
    // the last entry its last two.
    const auto& top = m.copyOtherButton.getCornerRadii();
    const auto& bottom = m.resetButton.getCornerRadii();
    EXPECT_EQ (std::vector<float> (top.begin(), top.end()), (std::vector<float> { 12, 12, 0, 0 }));
    EXPECT_EQ (std::vector<float> (bottom.begin(), bottom.end()), (std::vector<float> { 0, 0, 12, 12 }));
}

TEST (OstStateMenu, AClickRunsTheEntrysActionThenDismisses)
{
    MenuFixture f;
    TestSupport::TestWindow window (f.parent);
    ASSERT_TRUE (window.waitUntilReady());

    ASSERT_TRUE (f.click (f.menu->copyOtherButton));
    ASSERT_TRUE (f.click (f.menu->resetButton));
    // A right click runs nothing; the left click after it shows when it has been handled.
    ASSERT_TRUE (f.click (f.menu->copyButton, 3));
    ASSERT_TRUE (f.click (f.menu->copyButton));
    ASSERT_TRUE (f.waitForCalls (6));
    EXPECT_EQ (f.calls, juce::StringArray ({ "copyOther", "dismiss", "reset", "dismiss", "copy", "dismiss" }));
}

TEST (OstStateMenu, DisabledPasteDoesNothing)
{
    MenuFixture f (false);
    TestSupport::TestWindow window (f.parent);
    ASSERT_TRUE (window.waitUntilReady());

    EXPECT_FALSE (f.menu->pasteButton.isEnabled());
    // The reset click after this one is the fence: a paste that ran would be logged ahead of
    // "reset" and fail the comparison.
    ASSERT_TRUE (f.click (f.menu->pasteButton));
    ASSERT_TRUE (f.click (f.menu->resetButton));
    ASSERT_TRUE (f.waitForCalls (2));
    EXPECT_EQ (f.calls, juce::StringArray ({ "reset", "dismiss" }));
}

TEST (OstStateMenu, AnActionThatDeletesTheMenuSkipsTheDismiss)
{
    juce::Component parent;
    parent.setSize (200, 160);
    int dismissed = 0;
    std::unique_ptr<OstStateMenu> menu;

    // The action captures the pointer variable by reference, so it destroys the menu while that
    // menu's own click is still being handled.
    menu = std::make_unique<OstStateMenu> ("Copy B to A", true, [&menu] { menu.reset(); }, nullptr, nullptr, nullptr,
                                           [&dismissed] { ++dismissed; });
    parent.addAndMakeVisible (*menu);
    menu->setBounds (0, 0, 160, 128);

    TestSupport::TestWindow window (parent);
    ASSERT_TRUE (window.waitUntilReady());

    // An entry without an action only dismisses.
    ASSERT_TRUE (TestSupport::XInput::moveTo (menu->copyButton, { 80, 16 }));
    ASSERT_TRUE (TestSupport::XInput::click());
    ASSERT_TRUE (TestSupport::pumpMessagesUntil ([&dismissed] { return dismissed == 1; }));

    ASSERT_TRUE (TestSupport::XInput::moveTo (menu->copyOtherButton, { 80, 16 }));
    ASSERT_TRUE (TestSupport::XInput::click());
    ASSERT_TRUE (TestSupport::pumpMessagesUntil ([&menu] { return menu == nullptr; }));
    // This is still the 1 counted for the copy entry; the click that destroyed the menu added
    // nothing.
    EXPECT_EQ (dismissed, 1);
}
