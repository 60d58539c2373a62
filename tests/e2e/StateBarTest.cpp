/*
 * Clicks the A and B buttons and their right-click menus in a hosted editor and checks what
 * switching, copying and pasting do to the two states. Outcomes are read in two ways: thresholdOf
 * gives the live parameter, which follows the current state, while saved and savedStateValues read
 * the state as the plug-in saves it, with index 0 for A and 1 for B. Each test first moves A away
 * from the -10 dB default so that the states can be told apart.
 */
#include "EditorTargets.h"
#include "HostedEditor.h"

#include "support/XInput.h"

#include <gtest/gtest.h>

namespace
{
    using namespace TestSupport;

    juce::String saved (const HostedEditor& editor, const char* attribute)
    {
        const auto state = editor.savedState();
        // The placeholder lets a comparison fail with readable text when there is no state to
        // read.
        return state != nullptr ? state->getStringAttribute (attribute) : juce::String ("(no state)");
    }

    juce::String thresholdOf (const HostedEditor& editor)
    {
        return editor.parameter ("Threshold")->getCurrentValueAsText();
    }

    void setThreshold (const HostedEditor& editor, const char* text)
    {
        auto* threshold = editor.parameter ("Threshold");
        // A host sets parameters as values from 0 to 1, so the parameter's own text parser has to
        // convert the decibels first.
        threshold->setValueNotifyingHost (threshold->getValueForText (text));
    }

    /** Runs an entry of the state menu of "A" or "B" (a right click on the button opens it). */
    bool runStateMenuEntry (HostedEditor& editor, juce::Point<int> button, EditorTargets::StateMenuEntry entry)
    {
        // Button 3 is the right button in X11. If that click fails, the second one is not sent to
        // a menu that did not open.
        return editor.click (button, 3) && editor.click (EditorTargets::stateMenuEntry (button, entry));
    }

    class StateBar : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE (editor.getError().isEmpty()) << editor.getError();
            ASSERT_TRUE (XInput::isAvailable());
        }

        HostedEditor editor;
    };

    TEST_F (StateBar, EachStateKeepsItsOwnValuesAcrossSwitches)
    {
        setThreshold (editor, "-30");

        ASSERT_TRUE (editor.click (EditorTargets::stateB));
        EXPECT_TRUE (HostedEditor::waitUntil ([&] { return thresholdOf (editor) == "-10.00 dB"; })) << thresholdOf (editor);
        EXPECT_EQ (saved (editor, "isStateA"), "0");
        setThreshold (editor, "-20");

        ASSERT_TRUE (editor.click (EditorTargets::stateA));
        EXPECT_TRUE (HostedEditor::waitUntil ([&] { return thresholdOf (editor) == "-30.00 dB"; })) << thresholdOf (editor);
        EXPECT_EQ (saved (editor, "isStateA"), "1");
        // B is the stored state again here, so -20 shows that leaving B kept its edit.
        EXPECT_NEAR (editor.savedStateValues (1)["threshold"], -20.0, 1.0e-3);
    }

    TEST_F (StateBar, CopyAToBGivesBTheValuesPresetAndMarkerOfA)
    {
        setThreshold (editor, "-30");
        ASSERT_TRUE (runStateMenuEntry (editor, EditorTargets::stateA, EditorTargets::copyToOther));

        // Before the copy A holds -30 dB and B -10 dB, so the two sets of values become equal only
        // through the copy.
        EXPECT_TRUE (HostedEditor::waitUntil ([&] { return editor.savedStateValues (1) == editor.savedStateValues (0); }));
        const auto state = editor.savedState();
        ASSERT_NE (state, nullptr);
        EXPECT_EQ (state->getStringAttribute ("presetBPath"), state->getStringAttribute ("presetAPath"));
        EXPECT_EQ (state->getChildByName ("UISTATE")->getStringAttribute ("dirtyB"), "1");
        EXPECT_EQ (saved (editor, "isStateA"), "1") << "copying does not switch";

        ASSERT_TRUE (editor.click (EditorTargets::stateB));
        EXPECT_TRUE (HostedEditor::waitUntil ([&] { return thresholdOf (editor) == "-30.00 dB"; })) << thresholdOf (editor);
    }

    TEST_F (StateBar, AStateCopiedInOneInstancePastesIntoAnother)
    {
        setThreshold (editor, "-33");
        ASSERT_TRUE (runStateMenuEntry (editor, EditorTargets::stateA, EditorTargets::copyState));

        // The window manager shows the newest window in front.
        HostedEditor other;
        ASSERT_TRUE (other.getError().isEmpty()) << other.getError();
        ASSERT_TRUE (runStateMenuEntry (other, EditorTargets::stateB, EditorTargets::pasteState));

        // The sum is 0 for the pasted -33 and 23 for the default -10, so the wait ends only once
        // the paste has arrived.
        EXPECT_TRUE (HostedEditor::waitUntil ([&] { return std::abs (other.savedStateValues (1)["threshold"] + 33.0) < 1.0e-3; }))
            << other.savedStateValues (1)["threshold"];
        EXPECT_EQ (thresholdOf (other), "-10.00 dB") << "pasting into the stored state leaves the live values";

        ASSERT_TRUE (other.click (EditorTargets::stateB));
        EXPECT_TRUE (HostedEditor::waitUntil ([&] { return thresholdOf (other) == "-33.00 dB"; })) << thresholdOf (other);
    }
}
