// Pictures of the dialogs, the preset menu and the state menu over the editor, for a person to look
// at (scripts/gallery.sh refreshes docs/ui from them).
#include "ui/editor/EditorTestAccess.h"
#include "ui/toolkit/DialogApi.h"
#include "ui/toolkit/OstStateMenu.h"
#include "ui/toolkit/PresetCalloutContent.h"

#include "support/MessagePump.h"
#include "support/Snapshot.h"
#include "support/TestWindow.h"
#include "support/XInput.h"

#include <gtest/gtest.h>

using namespace OstDialog;

namespace
{
    /** The editor in a window, so that focus outlines and hover show as a user sees them. */
    struct GalleryFixture : EditorFixture
    {
        // Call this before sending input or taking pictures, and stop the test if it returns
        // false.
        bool ready() { return window.waitUntilReady(); }

        // Waits for the dialog to exist and its fade to end, so that a picture doesn't catch it
        // half transparent.
        bool waitForDialog()
        {
            return TestSupport::pumpMessagesUntil ([this]
            {
                // The top dialog is looked up again on each poll, so no pointer is kept between
                // messages. With no dialog, or one of another type, the cast gives null and the
                // wait goes on.
                auto* host = dynamic_cast<EmbeddedDialogHost*> (access.topDialog());
                return host != nullptr && ! host->isFading();
            });
        }

        // Waits until the box is on screen at full alpha. A null box fails the wait, so callers
        // may pass a lookup result unchecked and use the box after the wait succeeds.
        static bool waitUntilOpaque (juce::Component* box)
        {
            // A box that dismisses itself is deleted: it must fail the wait, not be read afterwards.
            const juce::Component::SafePointer<juce::Component> safeBox (box);
            return TestSupport::pumpMessagesUntil ([safeBox] { return safeBox != nullptr && safeBox->isShowing() && safeBox->getAlpha() >= 1.0f; });
        }

        bool write (const juce::String& name) { return TestSupport::writeGalleryPictures (*editor, name); }

        // Declared in the derived struct, so the editor from the base exists before the window
        // takes it, and the window is destroyed before the editor.
        TestSupport::TestWindow window { *editor };
    };

    // Finds the menu inside its call-out box as the box's first child. The result is null for a
    // null box or a child of another type, so the caller must check it.
    PresetCalloutContent* menuContent (juce::CallOutBox* box)
    {
        return box != nullptr ? dynamic_cast<PresetCalloutContent*> (box->getChildComponent (0)) : nullptr;
    }
}

TEST (DialogGallery, Confirmations)
{
    // The message is a juce::String because one of them is joined at run time; the struct has to
    // own that text, while literals do for the other fields.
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
        // A new editor for each case keeps the previous dialog out of the next picture.
        GalleryFixture f;
        ASSERT_TRUE (f.ready());
        showConfirm (f.editor.get(), c.title, c.message, c.confirm, c.cancel, {});
        ASSERT_TRUE (f.waitForDialog());
        EXPECT_TRUE (f.write (c.name));
    }
}

TEST (DialogGallery, PresetNameEntry)
{
    GalleryFixture f;
    ASSERT_TRUE (f.ready());
    showPresetName (f.editor.get(), "Save Preset", "Enter a name for the new preset", "My Preset", {});
    ASSERT_TRUE (f.waitForDialog());

    // The reference casts throw on a wrong type. The host cast can rely on waitForDialog, which
    // has just found a host of this type on top.
    auto& field = dynamic_cast<PresetNameContent&> (*dynamic_cast<EmbeddedDialogHost&> (*f.access.topDialog()).getContent()).textEditor;
    ASSERT_TRUE (TestSupport::XInput::type ("Warm Bass"));
    // The field starts with "My Preset", so exact equality holds only if the typed text replaces
    // that name instead of being added to it.
    ASSERT_TRUE (TestSupport::pumpMessagesUntil ([&field] { return field.getText() == "Warm Bass"; }));
    EXPECT_TRUE (f.write ("dialog-preset-name"));
}

TEST (DialogGallery, PresetMenu)
{
    // The hover falls on the row that many rows below the current preset.
    const struct { const char* name; bool factoryOpen; int hoverBelowCurrent; } cases[] = {
        { "preset-menu-unfolded", true, 0 },
        { "preset-menu-folded", false, 0 },
        { "preset-menu-hover", true, 2 },
    };

    // A user preset whose name holds Greek letters and a symbol that Montserrat lacks (and a letter
    // it has): the folded menu shows it.
    const auto userPresetRef = "User/" + juce::String::fromUTF8 ("\xce\x86\xce\xbb\xcf\x86\xce\xb1 \xe2\x98\x85 Glow");

    for (const auto& c : cases)
    {
        GalleryFixture f;
        ASSERT_TRUE (f.ready());
        const auto userPreset = f.processor->getPresetLibrary()->resolvePresetFile (userPresetRef);
        ASSERT_TRUE (f.processor->getPresetLibrary()->storeUserPreset (userPresetRef).wasOk());
        // The guard holds its own copy of the file object and is declared after the fixture, so
        // the preset is deleted at the end of each case, before the editor goes, even when a later
        // ASSERT leaves the test early.
        const juce::ScopeGuard removeUserPreset { [userPreset] { userPreset.deleteFile(); } };
        // The order matters: the preset is stored before the rescan, and the folding and the
        // current preset are set before the menu is opened.
        f.access.rescanPresets();
        f.access.expandedGroups()["Factory"] = c.factoryOpen;
        f.access.loadPreset ("Factory/Drum Rooms Huuuuge");

        // The command is handled in this call and not posted, so the menu can be asked for on the
        // next line.
        f.editor->handleCommandMessage (TorvelAudioProcessorEditor::cmdOpenPresetMenu);
        ASSERT_TRUE (GalleryFixture::waitUntilOpaque (f.access.presetMenu()));
        auto* menu = menuContent (f.access.presetMenu());
        ASSERT_NE (menu, nullptr);

        if (c.hoverBelowCurrent > 0)
        {
            auto& list = menu->getList();
            const auto row = list.getSelectedRow() + c.hoverBelowCurrent;
            // Aims at the middle of a 28-pixel row, in list coordinates less the scroll position.
            // Row 7 in a list scrolled by 100 gives 196 - 100 + 14 = 110.
            const auto y = row * 28 - list.getViewport()->getViewPositionY() + 14;
            ASSERT_TRUE (TestSupport::XInput::moveTo (list, { 300, y }));
            // The pointer move arrives as an event later on, so the picture has to wait until the
            // list reports the hover.
            ASSERT_TRUE (TestSupport::pumpMessagesUntil ([&list, row] { return list.getHoveredRow() == row; }));
        }

        EXPECT_TRUE (f.write (c.name));
    }
}

TEST (DialogGallery, StateMenu)
{
    GalleryFixture f;
    ASSERT_TRUE (f.ready());

    f.access.showStateMenu (0);
    auto* box = f.access.stateMenu();
    ASSERT_TRUE (GalleryFixture::waitUntilOpaque (box));

    auto& menu = dynamic_cast<OstStateMenu&> (*box->getChildComponent (0));
    ASSERT_TRUE (TestSupport::XInput::moveTo (menu.copyButton, { 80, 16 }));
    // The highlight is a level and not a flag; waiting for 1.0 shows the button in its full hover
    // look.
    ASSERT_TRUE (TestSupport::pumpMessagesUntil ([&menu] { return menu.copyButton.getHighlight() >= 1.0f; }));
    EXPECT_TRUE (f.write ("state-menu"));
}
