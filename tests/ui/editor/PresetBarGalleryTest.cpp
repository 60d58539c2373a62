// Pictures of the real editor with its preset menu and state menu open, and of the top bar showing
// the unsaved marker (scripts/gallery.sh refreshes docs/ui from them).
#include "PresetTestSupport.h"

#include "processor/ParameterIds.h"
#include "support/Snapshot.h"
#include "support/XInput.h"
#include "ui/toolkit/OstStateMenu.h"

#include <gtest/gtest.h>

using namespace PresetTest;

namespace
{
    class PresetBarGallery : public PresetEditorTest
    {
    protected:
        void SetUp() override
        {
            // Written before the editor opens, so that the Live and User rows are there when the
            // menu is first shown.
            for (const auto* reference : { "User/Take 9", "User/Take 10", "User/Warm Bass", "Live/Room Mics", "Live/Stage Vox" })
                writePreset (root, reference, {});

            open (true);
        }

        /** Opens the preset menu and waits until it has faded in at its place. */
        OstDialog::PresetCalloutContent* openMenu()
        {
            editor().handleCommandMessage (TorvelAudioProcessorEditor::cmdOpenPresetMenu);
            // EXPECT_TRUE does not end the helper on a timeout, so callers still have to check the
            // returned content for null.
            EXPECT_TRUE (TestSupport::pumpMessagesUntil ([&]
            {
                auto* box = access().presetMenu();
                return box != nullptr && box->getPosition() == juce::Point<int> (172, 55) && box->getAlpha() >= 1.0f;
            }));
            return presetMenuContent (access());
        }

        // A failed ASSERT leaves only this helper, not the test that called it.
        void hoverRow (OstDialog::PresetCalloutContent& content, int row)
        {
            auto& list = content.getList();
            // Rows are 28 pixels high and 14 aims at the middle. Row 10 in an unscrolled list
            // gives 10 * 28 + 14 = 294; the scroll offset is taken off because the point is
            // relative to the visible list.
            const auto y = row * 28 + 14 - list.getViewport()->getViewPositionY();
            ASSERT_TRUE (TestSupport::XInput::moveTo (list, { list.getWidth() / 3, y }));
            ASSERT_TRUE (TestSupport::pumpMessagesUntil ([&] { return list.getHoveredRow() == row; }));
        }

        void closeMenu()
        {
            // The command is a toggle, so this needs an open menu; otherwise it would open one.
            // The pause outlasts the 220 ms after closing during which another toggle is ignored,
            // so openMenu can follow directly.
            editor().handleCommandMessage (TorvelAudioProcessorEditor::cmdOpenPresetMenu);
            TestSupport::pumpMessages (250);
        }
    };
}

TEST_F (PresetBarGallery, PresetMenuUnfoldedFoldedAndHovered)
{
    access().loadPreset ("Factory/Drum Rooms Huuuuge");
    TestSupport::pumpMessages (400);

    auto* content = openMenu();
    ASSERT_NE (content, nullptr);
    // Rests the pointer on the display, so that no row is highlighted in this picture.
    ASSERT_TRUE (TestSupport::XInput::moveTo (access().presetDisplay(), { 20, 17 }));
    TestSupport::pumpMessages (300);
    EXPECT_TRUE (TestSupport::writeGalleryPictures (editor(), "editor-preset-menu-unfolded"));

    hoverRow (*content, 10);
    TestSupport::pumpMessages (100);
    EXPECT_TRUE (TestSupport::writeGalleryPictures (editor(), "editor-preset-menu-hover"));
    closeMenu();

    // Set while the menu is closed and picked up on the next opening. The content is fetched anew
    // because the old pointer belongs to the closed menu.
    access().expandedGroups()["Factory"] = false;
    content = openMenu();
    ASSERT_NE (content, nullptr);
    // With Factory folded the rows are FACTORY, LIVE, its two presets and USER, so row 5 is the
    // first user preset, Take 9.
    hoverRow (*content, 5);
    TestSupport::pumpMessages (100);
    EXPECT_TRUE (TestSupport::writeGalleryPictures (editor(), "editor-preset-menu-folded"));
    closeMenu();
}

TEST_F (PresetBarGallery, StateMenuOverTheBar)
{
    auto& b = access().stateBButton();
    ASSERT_TRUE (TestSupport::XInput::moveTo (b, b.getLocalBounds().getCentre()));
    // Button 3 is the right mouse button in X11's numbering.
    ASSERT_TRUE (TestSupport::XInput::click (3));
    ASSERT_TRUE (TestSupport::pumpMessagesUntil ([&] { return access().stateMenu() != nullptr && access().stateMenu()->getAlpha() >= 1.0f; }));

    auto* menu = dynamic_cast<OstDialog::OstStateMenu*> (access().stateMenu()->getChildComponent (0));
    ASSERT_NE (menu, nullptr);
    ASSERT_TRUE (TestSupport::XInput::moveTo (menu->copyButton, menu->copyButton.getLocalBounds().getCentre()));
    TestSupport::pumpMessages (300);
    EXPECT_TRUE (TestSupport::writeGalleryPictures (editor(), "editor-state-menu"));
}

TEST_F (PresetBarGallery, TopBarWithTheUnsavedMarker)
{
    access().loadPreset ("User/Warm Bass");
    f->setRaw (ParamIds::threshold, -24.0f);
    ASSERT_TRUE (TestSupport::pumpMessagesUntil ([&] { return display() == " Warm Bass * "; }));
    // Takes the pointer off the bar, and the wait lets hover highlights fade before the picture is
    // taken.
    ASSERT_TRUE (TestSupport::XInput::moveTo (editor(), { 420, 300 }));
    TestSupport::pumpMessages (600);
    EXPECT_TRUE (TestSupport::writeGalleryPictures (editor(), "editor-unsaved-marker"));
}
