/*
 * Works the preset menu, its dialogs and the arrow buttons with real X input, then checks the
 * outcome in the saved state, the preset files and the screen. The fixture supplies an open editor
 * and a menu bound to it. Its helpers wait after each step, by comparing grabs of the dialog area
 * or polling the saved preset reference, because input sent too early would reach the wrong window
 * content. The last test carries a saved preset over to a second instance and to the AAX build.
 */
#include "AaxEditor.h"
#include "EditorTargets.h"
#include "HostedEditor.h"
#include "Pictures.h"
#include "PresetMenu.h"

#include "support/XInput.h"

#include <gtest/gtest.h>

namespace
{
    using namespace TestSupport;

    const juce::Rectangle<int> presetDisplayArea { EditorLayout::presetDisplayX, EditorLayout::barY,
                                                   EditorTargets::nextPresetX - EditorLayout::presetDisplayX, EditorLayout::barButtonSize };

    /** The values a preset file stores, by parameter id. */
    std::map<juce::String, double> valuesInFile (const juce::File& preset)
    {
        std::map<juce::String, double> values;

        // A missing or unreadable file gives an empty map, so looking up an id with [] then yields
        // 0.
        if (const auto xml = juce::parseXML (preset))
            for (const auto* param : xml->getChildWithTagNameIterator ("PARAM"))
                values[param->getStringAttribute ("id")] = param->getDoubleAttribute ("value");

        return values;
    }

    // Every dialog sits in the middle of the editor.
    const juce::Rectangle<int> dialogArea { 200, 200, 432, 80 };

    class PresetFlows : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // A fatal failure in SetUp keeps the test body from running, so the tests can rely on
            // an open editor and working input.
            ASSERT_TRUE (editor.getError().isEmpty()) << editor.getError();
            ASSERT_TRUE (XInput::isAvailable());
        }

        static juce::String saved (const HostedEditor& e, const char* attribute)
        {
            const auto state = e.savedState();
            // The replacement text matches no preset reference, so a state that cannot be read
            // keeps waitForPreset waiting instead of ending it.
            return state != nullptr ? state->getStringAttribute (attribute) : juce::String ("(no state)");
        }

        bool waitForPreset (const juce::String& reference, const HostedEditor& e)
        {
            return HostedEditor::waitUntil ([&] { return saved (e, "presetAPath") == reference; });
        }

        void setThreshold (const char* text)
        {
            auto* threshold = editor.parameter ("Threshold");
            ASSERT_NE (threshold, nullptr);
            threshold->setValueNotifyingHost (threshold->getValueForText (text));
        }

        /** Saves the live values under the name through the menu and the name dialog. Answering an
            overwrite question with Return confirms it. */
        void saveAs (const juce::String& name, bool overwrites = false)
        {
            openSaveDialog();
            ASSERT_TRUE (XInput::type (name));
            confirmDialog();

            // The first Return accepted the name and brought up the overwrite question; this one
            // answers it.
            if (overwrites)
                confirmDialog();

            ASSERT_TRUE (waitForPreset ("User/" + name, editor)) << saved (editor, "presetAPath");
        }

        void openSaveDialog()
        {
            ASSERT_TRUE (menu.openFolded());
            // Grabbed with the menu already open, so that the wait below is ended by the dialog
            // and not by the menu appearing.
            const auto before = editor.grab (dialogArea);
            ASSERT_TRUE (menu.chooseSave());
            ASSERT_TRUE (editor.waitForNewPicture (dialogArea, before));
        }

        /** Return on the open dialog, then waits for what replaces it (another dialog or the editor). */
        void confirmDialog()
        {
            // The picture has to be taken before the key is pressed; afterwards the dialog might
            // already be gone and there would be no change left to see.
            const auto before = editor.grab (dialogArea);
            ASSERT_TRUE (XInput::key ("Return"));
            ASSERT_TRUE (editor.waitForNewPicture (dialogArea, before));
        }

        HostedEditor editor;
        // Declared after the editor because it is built from it, and members are initialised in
        // the order they are declared.
        PresetMenu menu { editor };
    };

    TEST_F (PresetFlows, AFactoryPresetChosenFromTheMenuLoadsItsValuesAndShowsItsName)
    {
        const auto displayBefore = editor.grab (presetDisplayArea);

        // The factory group comes first, "Default" at its top, then the others by name.
        ASSERT_TRUE (editor.click (EditorTargets::presetDisplay));
        // Row 0 is the factory header and row 1 is "Default", so row 2 is the first of the
        // remaining factory presets.
        ASSERT_TRUE (editor.click (EditorTargets::presetMenuRow (2)));
        ASSERT_TRUE (waitForPreset ("Factory/Bass Classic Compression", editor)) << saved (editor, "presetAPath");
        EXPECT_EQ (saved (editor, "isStateA"), "1");

        const auto live = editor.savedStateValues (0);

        // Bypass is left out of the comparison. The tolerance grows with the value: 0.001 up to a
        // size of 1, and 0.25 for a value of 250.
        for (const auto& [id, value] : valuesInFile (HostedEditor::presetRoot().getChildFile ("Factory/Bass Classic Compression.ost")))
            if (id != "Bypass")
                EXPECT_NEAR (live.at (id), value, 1.0e-3 * std::max (1.0, std::abs (value))) << id;

        // Asks for more than 100 changed pixels, so that a few stray ones do not pass for a new
        // name.
        EXPECT_TRUE (HostedEditor::waitUntil ([&] { return Pictures::differingPixels (editor.grab (presetDisplayArea), displayBefore) > 100; }))
            << "the display shows the new name";
    }

    TEST_F (PresetFlows, TheArrowButtonsStepThroughEveryPresetAndWrapAtBothEnds)
    {
        const auto references = PresetMenu::referencesOnDisk();
        const auto count = references.size();
        auto index = references.indexOf ("Factory/Default");
        ASSERT_GE (index, 0);

        // Back past the first entry to the last, then forward past the last to the first.
        for (int step = 0; step <= index; ++step)
        {
            ASSERT_TRUE (editor.click (EditorTargets::previousPreset));
            // Adding count keeps the remainder from going negative. With index 3 of 10 presets the
            // expected entries are 2, 1, 0 and then 9.
            const auto expected = references[(index - step - 1 + count) % count];
            EXPECT_TRUE (waitForPreset (expected, editor)) << saved (editor, "presetAPath") << " is not " << expected;
        }

        // The loop ended on the last entry, so one step forward has to arrive at the first.
        ASSERT_TRUE (editor.click (EditorTargets::nextPreset));
        EXPECT_TRUE (waitForPreset (references[0], editor)) << saved (editor, "presetAPath");
    }

    TEST_F (PresetFlows, ASavedPresetTakesTheLiveValuesCanBeOverwrittenAndDeleted)
    {
        setThreshold ("-25");
        saveAs ("E2E Replaced");
        const auto file = HostedEditor::presetRoot().getChildFile ("User/E2E Replaced.ost");
        EXPECT_NEAR (valuesInFile (file)["threshold"], -25.0, 1.0e-3);
        EXPECT_EQ (editor.savedState()->getChildByName ("UISTATE")->getStringAttribute ("dirtyA"), "0");

        // Saving again proposes the preset's own name; keeping it asks whether to overwrite.
        setThreshold ("-35");
        openSaveDialog();
        // The first Return keeps the proposed name, the second confirms the overwrite.
        confirmDialog();
        confirmDialog();
        // The preset reference is the same before and after an overwrite, so it cannot show that
        // the save is done; the value in the file can.
        EXPECT_TRUE (HostedEditor::waitUntil ([&] { return std::abs (valuesInFile (file)["threshold"] + 35.0) < 1.0e-3; }))
            << valuesInFile (file)["threshold"];

        // Deleting the current user preset asks first, then falls back to the default preset.
        ASSERT_TRUE (menu.openFolded());
        // The menu is part of this reference picture, so the wait ends when the question has
        // replaced it and Return will reach the dialog.
        const auto withMenu = editor.grab (dialogArea);
        ASSERT_TRUE (menu.chooseDelete());
        ASSERT_TRUE (editor.waitForNewPicture (dialogArea, withMenu));
        confirmDialog();
        EXPECT_TRUE (waitForPreset ("Factory/Default", editor)) << saved (editor, "presetAPath");
        EXPECT_FALSE (file.exists());
    }

    TEST_F (PresetFlows, ASavedPresetIsListedInAnotherInstanceAndLoadsInTheAaxBuild)
    {
        setThreshold ("-25");
        saveAs ("E2E Shared");

        // Created after the save, while the first editor is still open and holds the threshold
        // compared at the end.
        HostedEditor other;
        ASSERT_TRUE (other.getError().isEmpty()) << other.getError();
        PresetMenu otherMenu { other };
        ASSERT_TRUE (otherMenu.openFolded());
        ASSERT_TRUE (otherMenu.chooseUserPreset ("E2E Shared"));
        ASSERT_TRUE (waitForPreset ("User/E2E Shared", other)) << saved (other, "presetAPath");
        EXPECT_NEAR (other.savedStateValues (0)["threshold"], -25.0, 1.0e-3);

        AaxEditor aax;
        ASSERT_TRUE (aax.getError().isEmpty()) << aax.getError();
        // Kept to prove that loading changes the value; without it, the final comparison could
        // also pass if the threshold had matched from the start.
        const auto thresholdBefore = aax.getInstance().value ("threshold");

        // Its menu lists the same files: with the factory group folded the preset is the third row.
        const auto row = 2 + PresetMenu::userPresetNames().indexOf ("E2E Shared");
        ASSERT_TRUE (aax.click (EditorTargets::presetDisplay));
        // Clicking the factory header folds that group, which the row number above counts on.
        ASSERT_TRUE (aax.click (EditorTargets::presetMenuRow (0)));
        ASSERT_TRUE (aax.click (EditorTargets::presetMenuRow (row)));

        EXPECT_TRUE (HostedEditor::waitUntil ([&]
        {
            const auto state = aax.savedState();
            return state != nullptr && state->getStringAttribute ("presetAPath") == "User/E2E Shared";
        }));
        EXPECT_NE (aax.getInstance().value ("threshold"), thresholdBefore);
        // Both sides are normalised 0 to 1 values, so they can be compared directly, without the
        // units used in the preset file.
        EXPECT_NEAR (aax.getInstance().value ("threshold"), editor.parameter ("Threshold")->getValue(), 1.0e-6);
    }
}
