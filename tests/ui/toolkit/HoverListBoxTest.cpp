/*
 * Drives a list with real X pointer and wheel events and checks which row it reports as hovered.
 * The fixture puts the list in a larger parent, which each test shows in a window and waits for
 * before moving the mouse. Events arrive through the message loop, so the results are awaited by
 * pumping messages instead of being read at once.
 */
#include "ui/toolkit/HoverListBox.h"

#include "support/MessagePump.h"
#include "support/TestWindow.h"
#include "support/XInput.h"

#include <gtest/gtest.h>

using OstDialog::HoverListBox;

namespace
{
    struct RowsModel : juce::ListBoxModel
    {
        int getNumRows() override { return numRows; }
        void paintListBoxItem (int, juce::Graphics&, int, int, bool) override {}
        int numRows = 0;
    };

    /** A list of 28-pixel rows in a window. */
    struct ListFixture
    {
        // The default height shows five rows, 140 pixels. The parent is 60 taller, which leaves
        // room below the list for the pointer to leave it while staying in the window.
        explicit ListFixture (int rows, int height = 28 * 5)
        {
            // The row count has to be set before updateContent, which reads it from the model.
            model.numRows = rows;
            parent.setSize (300, height + 60);
            parent.addAndMakeVisible (list);
            list.setRowHeight (28);
            list.setBounds (0, 0, 300, height);
            list.updateContent();
            list.onMouseExit = [this] { ++exits; };
        }

        bool moveTo (int x, int y) const { return TestSupport::XInput::moveTo (list, { x, y }); }

        bool hoverBecomes (int row) const
        {
            return TestSupport::pumpMessagesUntil ([this, row] { return list.getHoveredRow() == row; });
        }

        // The list is declared last because it takes the model's address; it is therefore also
        // destroyed before the model and the parent.
        RowsModel model;
        juce::Component parent;
        HoverListBox list { "list", &model };
        int exits = 0;
    };
}

TEST (HoverListBox, TracksTheRowUnderTheMouseWhileScrolled)
{
    ListFixture f (20);
    TestSupport::TestWindow window (f.parent);
    ASSERT_TRUE (window.waitUntilReady());

    // Rows are 28 pixels high, so 27 is the last pixel of row 0, 28 the first of row 1, and 130
    // falls in row 4 (112 to 139).
    const struct { int y; int row; } cases[] = { { 5, 0 }, { 27, 0 }, { 28, 1 }, { 130, 4 } };

    for (const auto& c : cases)
    {
        ASSERT_TRUE (f.moveTo (150, c.y));
        EXPECT_TRUE (f.hoverBecomes (c.row)) << "y " << c.y << " row " << f.list.getHoveredRow();
    }

    // Scrolled down by 280, y 40 in the list is y 320 in the content, and 320 / 28 lands in row
    // 11.
    f.list.getViewport()->setViewPosition (0, 28 * 10);
    ASSERT_TRUE (f.moveTo (150, 40));
    EXPECT_TRUE (f.hoverBecomes (11));
}

TEST (HoverListBox, LeavingTheRowsClearsTheHover)
{
    ListFixture f (3, 28 * 5);
    TestSupport::TestWindow window (f.parent);
    ASSERT_TRUE (window.waitUntilReady());

    ASSERT_TRUE (f.moveTo (150, 70));
    ASSERT_TRUE (f.hoverBecomes (2));

    // Below the last row, still inside the list.
    ASSERT_TRUE (f.moveTo (150, 100));
    EXPECT_TRUE (f.hoverBecomes (-1));

    // Hovering a row again makes the next -1 a real change, not a leftover from the empty area.
    ASSERT_TRUE (f.moveTo (150, 10));
    ASSERT_TRUE (f.hoverBecomes (0));
    const auto exitsBefore = f.exits;

    // Out of the list altogether.
    ASSERT_TRUE (f.moveTo (150, 28 * 5 + 30));
    EXPECT_TRUE (f.hoverBecomes (-1));
    EXPECT_GT (f.exits, exitsBefore);
}

TEST (HoverListBox, WheelOverTheRowsScrollsAsFarAsAPlainList)
{
    ListFixture f (50);
    RowsModel plainModel;
    plainModel.numRows = 50;
    juce::ListBox plain ("plain", &plainModel);
    f.parent.setSize (620, f.parent.getHeight());
    f.parent.addAndMakeVisible (plain);
    plain.setRowHeight (28);
    plain.setBounds (320, 0, 300, 28 * 5);
    plain.updateContent();

    TestSupport::TestWindow window (f.parent);
    ASSERT_TRUE (window.waitUntilReady());

    ASSERT_TRUE (f.moveTo (150, 50));
    // Button 5 is the wheel turned down by one notch in X.
    ASSERT_TRUE (TestSupport::XInput::click (5));
    ASSERT_TRUE (TestSupport::XInput::moveTo (plain, { 150, 50 }));
    ASSERT_TRUE (TestSupport::XInput::click (5));
    // The plain list is turned last, so once it has moved, the earlier notch over the hover list
    // has been delivered too.
    ASSERT_TRUE (TestSupport::pumpMessagesUntil ([&] { return plain.getViewport()->getViewPositionY() > 0; }));

    EXPECT_EQ (f.list.getViewport()->getViewPositionY(), plain.getViewport()->getViewPositionY());
}
