/*
 * Checks the preset menu's content: which rows it shows, how it sizes and scrolls, and what clicks
 * and hovering do. Tests build rows, hand them to a content wired to the fixture's call log and
 * map of open groups, and show it in an editor-sized parent or a call-out box. Positions follow
 * from rows 28 pixels high inside a margin of 4. Effects of pointer input are awaited by pumping
 * messages before they are checked.
 */
#include "ui/toolkit/PresetCalloutContent.h"
#include "ui/toolkit/TransparentCalloutLaf.h"
#include "state/FactoryPresets.h"

#include "support/MessagePump.h"
#include "support/Snapshot.h"
#include "support/TestWindow.h"
#include "support/XInput.h"

#include <gtest/gtest.h>

using OstDialog::PresetCalloutContent;
using OstDialog::PresetRow;

namespace
{
    // A menu at its full height of 14 * 28 + 8 = 400 ends at y = 455 and x = 596, inside the 832
    // by 480 editor.
    const juce::Point<int> anchor (172, 55);
    constexpr int anchorWidth = 424;

    /** Rows as the editor builds them: a header per group with its presets, then the actions. */
    std::vector<PresetRow> makeRows (int factoryPresets, int userPresets, const juce::String& current = {})
    {
        std::vector<PresetRow> rows;
        // A header's id is the bare group name and a preset's is "Group/Preset n", counted from 1,
        // which is what the tests look up. With both headers and the three closing rows, makeRows
        // (15, 0) gives 15 + 2 + 3 = 20 rows.
        const auto addGroup = [&] (const juce::String& group, int count)
        {
            rows.push_back ({ PresetRow::groupHeader, group, group.toUpperCase() });

            for (int i = 1; i <= count; ++i)
            {
                const auto ref = group + "/Preset " + juce::String (i);
                rows.push_back ({ PresetRow::preset, ref, "Preset " + juce::String (i), ref == current, group == "Factory" });
            }
        };

        addGroup ("Factory", factoryPresets);
        addGroup ("User", userPresets);
        rows.push_back ({ PresetRow::separator });
        rows.push_back ({ PresetRow::saveAction });
        rows.push_back ({ PresetRow::deleteAction });
        return rows;
    }

    // Searches the visible rows only, so a preset in a folded group gives -1 just as an unknown id
    // does.
    int indexOfRow (const PresetCalloutContent& content, const juce::String& id)
    {
        const auto& rows = content.getVisibleRows();

        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].id == id)
                return (int) i;

        return -1;
    }

    /** An editor-sized parent in a window, and what the content's callbacks were asked to do. */
    struct MenuFixture
    {
        MenuFixture() { editor.setSize (832, 480); }

        // The content receives the address of expandedGroups and callbacks that capture this.
        // Folding therefore shows up in the fixture, and a second content made from the same
        // fixture starts with the groups as they were left.
        std::unique_ptr<PresetCalloutContent> makeContent (std::vector<PresetRow> rows, bool canDelete = true)
        {
            auto content = std::make_unique<PresetCalloutContent> (
                std::move (rows),
                [this] (const juce::String& id) { calls.add ("load " + id); },
                [this] { calls.add ("save"); },
                [this] { calls.add ("delete"); },
                canDelete, &expandedGroups,
                [this] { calls.add ("dismiss"); });
            content->anchor = anchor;
            content->anchorWidth = anchorWidth;
            content->anchored = true;
            // The height already fits the rows at this point, so only the width is imposed.
            content->setSize (anchorWidth, content->getHeight());
            return content;
        }

        /** Shows the content in a call-out box at the anchor, as the editor does. */
        juce::CallOutBox& launch (std::unique_ptr<PresetCalloutContent> content)
        {
            // Has to be read before the content is moved into the box, as the pointer is empty
            // afterwards.
            const auto size = content->getBounds().withPosition (anchor);
            auto& box = juce::CallOutBox::launchAsynchronously (std::move (content), size.withHeight (1), &editor);
            box.setLookAndFeel (&OstDialog::TransparentCalloutLaf::getInstance());
            box.setArrowSize (0.0f);
            // Launching lays the box out around its target area; the size and position set here
            // replace that and put its corner on the anchor.
            box.setSize (size.getWidth(), size.getHeight());
            box.setTopLeftPosition (anchor);
            return box;
        }

        // The row must be scrolled into view. Its middle is found in list coordinates: row 11 with
        // the view scrolled to 224 gives 11 * 28 - 224 + 14 = 98, the middle of the fourth row on
        // screen.
        bool clickRow (PresetCalloutContent& content, int row)
        {
            auto& list = content.getList();
            const auto y = row * 28 - list.getViewport()->getViewPositionY() + 14;
            return TestSupport::XInput::moveTo (list, { 200, y }) && TestSupport::XInput::click();
        }

        // Subscripting a missing group would enter it as closed, so ask only after a content has
        // registered its groups.
        bool isOpen (const char* group) { return expandedGroups[group]; }

        static bool eventually (const std::function<bool()>& condition) { return TestSupport::pumpMessagesUntil (condition); }

        juce::Component editor;
        // Starts empty; a content enters the groups it does not find here as open.
        PresetCalloutContent::ExpandedGroups expandedGroups;
        juce::StringArray calls;
    };
}

TEST (PresetCalloutContent, FitsFourteenRowsAndScrollsTheRest)
{
    MenuFixture f;
    auto content = f.makeContent (makeRows (15, 0));
    EXPECT_EQ (content->getVisibleRows().size(), 20u);
    EXPECT_EQ (content->getHeight(), 14 * 28 + 8);
    EXPECT_EQ (content->getList().getBounds(), juce::Rectangle<int> (4, 4, 416, 392));
    EXPECT_TRUE (content->getList().getVerticalScrollBar().isVisible());

    // Folding before the second content is built hides the 15 presets and leaves two headers and
    // the three closing rows.
    f.expandedGroups["Factory"] = false;
    auto folded = f.makeContent (makeRows (15, 0));
    EXPECT_EQ (folded->getVisibleRows().size(), 5u);
    EXPECT_EQ (folded->getHeight(), 5 * 28 + 8);
}

TEST (PresetCalloutContent, FoldingRefitsTheBoxAndKeepsItAtTheAnchor)
{
    MenuFixture f;
    TestSupport::TestWindow window (f.editor);
    ASSERT_TRUE (window.waitUntilReady());

    auto content = f.makeContent (makeRows (15, 2));
    auto* raw = content.get();
    // The box can delete itself, which turns this pointer null. It owns the content, so raw may be
    // used only while the box exists.
    juce::Component::SafePointer<juce::CallOutBox> box (&f.launch (std::move (content)));
    ASSERT_EQ (box->getBounds(), juce::Rectangle<int> (172, 55, 424, 400));

    ASSERT_TRUE (f.clickRow (*raw, 0));
    ASSERT_TRUE (f.eventually ([&f] { return ! f.isOpen ("Factory"); }));
    // The 22 rows lose the 15 factory presets, which leaves 7.
    EXPECT_EQ (raw->getVisibleRows().size(), 7u);

    // The box re-lays itself around the smaller content; the delayed repositioning wins.
    EXPECT_TRUE (f.eventually ([&box] { return box != nullptr && box->getBounds() == juce::Rectangle<int> (172, 55, 424, 7 * 28 + 8); }));
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (raw->getBounds().getPosition(), juce::Point<int>());
    EXPECT_TRUE (f.calls.isEmpty());
    box->dismiss();
}

TEST (PresetCalloutContent, HeaderClicksFoldWithTheHeaderScrolledToTheTopAndUnfoldAgain)
{
    MenuFixture f;
    auto content = f.makeContent (makeRows (10, 12));
    f.editor.addAndMakeVisible (*content);
    content->setTopLeftPosition (anchor);
    TestSupport::TestWindow window (f.editor);
    ASSERT_TRUE (window.waitUntilReady());

    auto& viewport = *content->getList().getViewport();
    const auto userHeader = indexOfRow (*content, "User");
    // The header is row 11 of 27, so this scrolls to 224 and leaves three rows above it. Folding
    // must then move the view for the header to come nearer the top.
    viewport.setViewPosition (0, userHeader * 28 - 28 * 3);

    ASSERT_TRUE (f.clickRow (*content, userHeader));
    ASSERT_TRUE (f.eventually ([&f] { return ! f.isOpen ("User"); }));
    EXPECT_EQ (content->getVisibleRows().size(), 11u + 1 + 3);
    EXPECT_EQ (content->getList().getNumSelectedRows(), 0);
    // Fourteen rows fit: the list scrolls only as far as it can.
    EXPECT_EQ (viewport.getViewPositionY(), (15 - 14) * 28);

    ASSERT_TRUE (f.clickRow (*content, userHeader));
    ASSERT_TRUE (f.eventually ([&f] { return f.isOpen ("User"); }));
    EXPECT_EQ (content->getVisibleRows().size(), 27u);
    // With 27 rows the list can scroll to 13 * 28 = 364, so the header at 308 now does reach the
    // top.
    EXPECT_EQ (viewport.getViewPositionY(), userHeader * 28);
    EXPECT_TRUE (f.calls.isEmpty());
}

TEST (PresetCalloutContent, OpensUnknownGroupsAndShowsTheCurrentPresetAsTheSecondRow)
{
    MenuFixture f;
    f.expandedGroups["Factory"] = false;
    auto content = f.makeContent (makeRows (19, 20, "User/Preset 5"));

    // Reading with at enters nothing, so a group the content had failed to register would throw
    // here.
    EXPECT_TRUE (f.expandedGroups.at ("User"));
    EXPECT_FALSE (f.expandedGroups.at ("Factory"));
    EXPECT_EQ (indexOfRow (*content, "Factory/Preset 1"), -1);

    const auto current = indexOfRow (*content, "User/Preset 5");
    EXPECT_TRUE (content->getList().isRowSelected (current));
    // With Factory folded the two headers are rows 0 and 1, so the current preset is row 6 and the
    // view starts at 5 * 28 = 140, one row above it.
    EXPECT_EQ (content->getList().getViewport()->getViewPositionY(), (current - 1) * 28);
}

TEST (PresetCalloutContent, RowClicksRunTheirActionThenDismiss)
{
    // With two factory presets and one user preset, rows 0 and 3 are headers, 5 is the separator,
    // 6 saves and 7 deletes. A disabled delete still dismisses the menu, whereas the separator
    // does nothing.
    const struct { const char* name; bool canDelete; int row; juce::StringArray expected; } cases[] = {
        { "preset",          true,  1, { "load Factory/Preset 1", "dismiss" } },
        { "save",            true,  6, { "save", "dismiss" } },
        { "delete",          true,  7, { "delete", "dismiss" } },
        { "disabled delete", false, 7, { "dismiss" } },
        { "separator",       true,  5, {} },
    };
    // Each case ends with a click on "Save Preset": once that has been handled, so has the case's.
    const juce::StringArray fence { "save", "dismiss" };

    for (const auto& c : cases)
    {
        MenuFixture f;
        auto content = f.makeContent (makeRows (2, 1), c.canDelete);
        f.editor.addAndMakeVisible (*content);
        TestSupport::TestWindow window (f.editor);
        ASSERT_TRUE (window.waitUntilReady());

        ASSERT_TRUE (f.clickRow (*content, c.row));
        // The dismiss callback only writes to the log here, so the content is still in place for
        // this second click.
        ASSERT_TRUE (f.clickRow (*content, 6));
        ASSERT_TRUE (f.eventually ([&] { return f.calls.size() >= c.expected.size() + fence.size(); })) << c.name;

        auto expected = c.expected;
        expected.addArray (fence);
        EXPECT_EQ (f.calls, expected) << c.name;
    }
}

TEST (PresetCalloutContent, ALoadThatClosesTheMenuDoesNotDismissIt)
{
    MenuFixture f;
    std::unique_ptr<PresetCalloutContent> content;
    int dismissed = 0;
    // Built without makeContent because the load callback has to destroy this very pointer,
    // closing the menu from inside its own click. There is no map of open groups, yet row 1 is a
    // preset, so the groups start open without one.
    content = std::make_unique<PresetCalloutContent> (makeRows (2, 0), [&content] (const juce::String&) { content.reset(); },
                                                      nullptr, nullptr, false, nullptr, [&dismissed] { ++dismissed; });
    content->setSize (anchorWidth, content->getHeight());
    f.editor.addAndMakeVisible (*content);
    TestSupport::TestWindow window (f.editor);
    ASSERT_TRUE (window.waitUntilReady());

    ASSERT_TRUE (f.clickRow (*content, 1));
    ASSERT_TRUE (f.eventually ([&content] { return content == nullptr; }));
    EXPECT_EQ (dismissed, 0);
}

TEST (PresetCalloutContent, SyncFailureNoteTakesAtMostHalfOfTheTop)
{
    MenuFixture f;
    // The flag is global and matters while the content is being built, so it is set around that
    // call only and does not leak into other tests.
    factoryPresetSyncFailed = true;
    auto content = f.makeContent (makeRows (3, 0));
    factoryPresetSyncFailed = false;

    const auto innerHeight = content->getHeight() - 8;
    const auto& list = content->getList();
    // The height is still that of 8 rows, so the note takes its space from the list: the list's
    // top lies below 18 and at most 224 / 2 = 112 pixels under the margin.
    EXPECT_EQ (content->getHeight(), 8 * 28 + 8);
    EXPECT_GT (list.getY(), 4 + 14);
    EXPECT_LE (list.getY() - 4, innerHeight / 2);
    EXPECT_EQ (list.getBottom(), content->getHeight() - 4);
}

TEST (PresetCalloutContent, HoverFillFollowsTheMouseAndTheCurrentPresetStaysDark)
{
    MenuFixture f;
    auto content = f.makeContent (makeRows (3, 0, "Factory/Preset 2"));
    f.editor.addAndMakeVisible (*content);
    TestSupport::TestWindow window (f.editor);
    ASSERT_TRUE (window.waitUntilReady());

    // Samples a row's middle near the right end. The formula ignores scrolling, which is fine here
    // because the 8 rows fit.
    const auto fillAt = [&] (int row) { return TestSupport::snapshot (*content).getPixelAt (anchorWidth - 30, 4 + row * 28 + 14); };
    // Taken before the pointer is over row 1, as the reference for an unhovered row.
    const auto panel = fillAt (1);
    EXPECT_EQ (fillAt (2), juce::Colour (0xff1c1c1c));

    const auto& list = content->getList();
    // These coordinates are relative to the list, so unlike in fillAt the margin of 4 is not
    // added.
    ASSERT_TRUE (TestSupport::XInput::moveTo (list, { 300, 28 + 14 }));
    ASSERT_TRUE (f.eventually ([&list] { return list.getHoveredRow() == 1; }));
    EXPECT_NE (fillAt (1), panel);
    // The expected colour is the hover colour, about 85 percent opaque, laid over the plain row;
    // the tolerance of 2 absorbs rounding in the blend.
    const auto hovered = panel.overlaidWith (juce::Colour (0xd98e8e8e));
    EXPECT_NEAR (fillAt (1).getRed(), hovered.getRed(), 2);

    // Hovering the current preset keeps it dark; leaving the list clears the hover.
    ASSERT_TRUE (TestSupport::XInput::moveTo (list, { 300, 2 * 28 + 14 }));
    ASSERT_TRUE (f.eventually ([&list] { return list.getHoveredRow() == 2; }));
    EXPECT_EQ (fillAt (2), juce::Colour (0xff1c1c1c));
    EXPECT_EQ (fillAt (1), panel);
    // The content covers 424 by 232 pixels from the editor's corner, so y = 460 is well clear of
    // the list.
    ASSERT_TRUE (TestSupport::XInput::moveTo (f.editor, { 20, 460 }));
    EXPECT_TRUE (f.eventually ([&list] { return list.getHoveredRow() == -1; }));
}
