// Pictures of the dialogs, the preset menu and the state menu over an editor-sized backdrop, for a
// person to look at (scripts/gallery.sh refreshes docs/ui from them).
#include "ui/toolkit/DialogApi.h"
#include "ui/toolkit/OstStateMenu.h"
#include "ui/toolkit/PresetCalloutContent.h"
#include "ui/toolkit/TransparentCalloutLaf.h"

#include "support/MessagePump.h"
#include "support/Snapshot.h"
#include "support/TestWindow.h"
#include "support/XInput.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

using namespace OstDialog;

namespace
{
    /** The editor's background artwork at the editor's size. */
    struct Backdrop : juce::Component
    {
        Backdrop() { setSize (832, 480); }

        void paint (juce::Graphics& g) override
        {
            g.drawImage (image, getLocalBounds().toFloat());
        }

        juce::Image image = juce::ImageCache::getFromMemory (BinaryData::Torvel_BG_png, BinaryData::Torvel_BG_pngSize);
    };

    struct GalleryFixture
    {
        bool ready() { return window.waitUntilReady(); }

        bool waitForDialog()
        {
            return TestSupport::pumpMessagesUntil ([this]
            {
                auto* host = dynamic_cast<EmbeddedDialogHost*> (backdrop.getChildComponent (backdrop.getNumChildComponents() - 1));
                return host != nullptr && ! host->isFading();
            });
        }

        bool write (const juce::String& name) { return TestSupport::writeGalleryPictures (backdrop, name); }

        juce::CallOutBox& launchCallOut (std::unique_ptr<juce::Component> content, juce::Rectangle<int> area)
        {
            auto& box = juce::CallOutBox::launchAsynchronously (std::move (content), area, &backdrop);
            box.setLookAndFeel (&TransparentCalloutLaf::getInstance());
            box.setArrowSize (0.0f);
            return box;
        }

        Backdrop backdrop;
        TestSupport::TestWindow window { backdrop };
    };

    std::vector<PresetRow> factoryMenuRows (const juce::String& current)
    {
        const char* names[] = { "Default", "Bass Glue", "Drum Bus", "Gentle Vocal", "Heavy Smash", "Lead Guitar",
                                "Mix Bus Glue", "Parallel Punch", "Piano Control", "Snare Crack", "Vintage Warmth" };
        std::vector<PresetRow> rows { { PresetRow::groupHeader, "Factory", "FACTORY" } };

        for (const auto* name : names)
            rows.push_back ({ PresetRow::preset, juce::String ("Factory/") + name, name, current == name, true });

        rows.push_back ({ PresetRow::groupHeader, "User", "USER" });
        rows.push_back ({ PresetRow::preset, "User/My Kick", "My Kick", current == "My Kick", false });
        rows.push_back ({ PresetRow::preset, "User/Späte Stimme \xe2\x80\x94 \xe2\x88\x9e", juce::String::fromUTF8 ("Späte Stimme \xe2\x80\x94 \xe2\x88\x9e"), false, false });
        rows.push_back ({ PresetRow::separator });
        rows.push_back ({ PresetRow::saveAction });
        rows.push_back ({ PresetRow::deleteAction });
        return rows;
    }
}

TEST (DialogGallery, Confirmations)
{
    const struct { const char* name; const char* title; juce::String message; const char* confirm; const char* cancel; } cases[] = {
        { "dialog-confirm-one-button", "Preset not loaded", "We couldn't load this preset. Please try again.", "OK", "" },
        { "dialog-confirm-two-buttons", "Delete Preset", "Are you sure you want to permanently delete\n\"Bass Lead\"?", "Delete", "Cancel" },
        { "dialog-confirm-long-message", "Overwrite Preset",
          "\"" + juce::String::repeatedString ("Extraordinarily Long Name ", 12) + juce::String::repeatedString ("W", 90)
              + "\" already exists. Overwrite it? " + juce::String::repeatedString ("The preset file is replaced by the current settings. ", 8),
          "OVERWRITE", "CANCEL" },
    };

    for (const auto& c : cases)
    {
        GalleryFixture f;
        ASSERT_TRUE (f.ready());
        showConfirm (&f.backdrop, c.title, c.message, c.confirm, c.cancel, {});
        ASSERT_TRUE (f.waitForDialog());
        EXPECT_TRUE (f.write (c.name));
    }
}

TEST (DialogGallery, PresetNameEntry)
{
    GalleryFixture f;
    ASSERT_TRUE (f.ready());
    showPresetName (&f.backdrop, "Save Preset", "Enter a name for the new preset", "My Preset", {});
    ASSERT_TRUE (f.waitForDialog());
    ASSERT_TRUE (TestSupport::XInput::type ("Warm Bass"));
    auto* field = &dynamic_cast<PresetNameContent&> (*dynamic_cast<EmbeddedDialogHost&> (*f.backdrop.getChildComponent (0)).getContent()).textEditor;
    ASSERT_TRUE (TestSupport::pumpMessagesUntil ([field] { return field->getText() == "Warm Bass"; }));
    EXPECT_TRUE (f.write ("dialog-preset-name"));
}

TEST (DialogGallery, PresetMenu)
{
    const struct { const char* name; bool factoryOpen; int hoveredRow; } cases[] = {
        { "preset-menu-unfolded", true, -1 },
        { "preset-menu-folded", false, -1 },
        { "preset-menu-hover", true, 4 },
    };

    for (const auto& c : cases)
    {
        GalleryFixture f;
        ASSERT_TRUE (f.ready());
        PresetCalloutContent::ExpandedGroups groups { { "Factory", c.factoryOpen } };

        auto content = std::make_unique<PresetCalloutContent> (factoryMenuRows ("Drum Bus"), nullptr, nullptr, nullptr, true, &groups, nullptr);
        auto* menu = content.get();
        menu->anchor = { 172, 55 };
        menu->anchorWidth = 424;
        menu->anchored = true;
        menu->setSize (424, menu->getHeight());

        auto& box = f.launchCallOut (std::move (content), { 172, 55, 424, 1 });
        box.setSize (424, menu->getHeight());
        box.setTopLeftPosition (172, 55);
        ASSERT_TRUE (TestSupport::pumpMessagesUntil ([&box] { return box.isShowing(); }));

        if (c.hoveredRow >= 0)
        {
            const auto y = c.hoveredRow * 28 - menu->getList().getViewport()->getViewPositionY() + 14;
            ASSERT_TRUE (TestSupport::XInput::moveTo (menu->getList(), { 300, y }));
            ASSERT_TRUE (TestSupport::pumpMessagesUntil ([menu, &c] { return menu->getList().getHoveredRow() == c.hoveredRow; }));
        }

        EXPECT_TRUE (f.write (c.name));
        box.dismiss();
    }
}

TEST (DialogGallery, StateMenu)
{
    GalleryFixture f;
    ASSERT_TRUE (f.ready());

    auto menu = std::make_unique<OstStateMenu> ("Copy A to B", false, nullptr, nullptr, nullptr, nullptr, nullptr);
    menu->setSize (160, 128);
    auto* raw = menu.get();
    auto& box = f.launchCallOut (std::move (menu), { 608, 15 - 12, 34, 34 });
    ASSERT_TRUE (TestSupport::pumpMessagesUntil ([&box] { return box.isShowing(); }));
    ASSERT_TRUE (TestSupport::XInput::moveTo (raw->copyButton, { 80, 16 }));
    ASSERT_TRUE (TestSupport::pumpMessagesUntil ([raw] { return raw->copyButton.getHighlight() == 1.0f; }));

    EXPECT_TRUE (f.write ("state-menu"));
    box.dismiss();
}
