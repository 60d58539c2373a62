/*
 * Closes editors while fades, menus, dialogs and deferred callbacks are still under way, and
 * checks that nothing of them survives or fires later. The tests set work going through command
 * messages, button clicks and EditorTestAccess, destroy an editor, then pump the message loop,
 * because that is where a leftover callback would run. The first test has no check at its end: it
 * passes by getting through all rounds without a crash or a dialog callback. The others look at
 * SafePointers, fade levels and snapshots.
 */
#include "EditorTestAccess.h"

#include "processor/ParameterIds.h"
#include "support/TestWindow.h"
#include "ui/toolkit/DialogApi.h"

#include <gtest/gtest.h>

namespace
{
    // Builds an event that can be handed straight to mouseDoubleClick, with no real pointer
    // involved. Event and mouse-down share one position and time, and the closing 2 and false mean
    // two clicks without a drag.
    juce::MouseEvent doubleClickOn (juce::Component& component)
    {
        const auto centre = component.getLocalBounds().getCentre().toFloat();
        const auto now = juce::Time::getCurrentTime();
        return { juce::Desktop::getInstance().getMainMouseSource(), centre, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                 &component, &component, now, centre, now, 2, false };
    }

    // Starts every animation and deferred callback the editor has, so that closing it mid-way shows
    // whether any of them outlives it.
    void startEverything (EditorFixture& f, int variant)
    {
        auto& a = f.access;
        // These six steps run in every round, so the variant below comes on top of work that is
        // already under way.
        f.editor->handleCommandMessage (TorvelAudioProcessorEditor::cmdToggleInfoPanel);
        f.editor->handleCommandMessage (TorvelAudioProcessorEditor::cmdToggleMode);
        f.editor->handleCommandMessage (TorvelAudioProcessorEditor::cmdToggleBypass);
        f.editor->buttonClicked (&a.kneeButton());
        f.editor->handleCommandMessage (TorvelAudioProcessorEditor::cmdCopyToOtherState);
        f.editor->buttonClicked (&a.nextPresetButton());

        // Rounds 0 to 49 reach each case ten times. Round 7, for example, gives 7 % 5 = 2 and
        // opens the confirm dialog.
        switch (variant % 5)
        {
            case 0: f.editor->handleCommandMessage (TorvelAudioProcessorEditor::cmdOpenPresetMenu); break;
            case 1: a.showStateMenu (1); break;
            // Closing the editor must not count as an answer, so the callback fails the test if it
            // is called with any result.
            case 2: OstDialog::showConfirm (f.editor.get(), "Title", "Message", "OK", "Cancel", [] (int) { FAIL(); }); break;
            case 3: a.inputKnob().mouseDoubleClick (doubleClickOn (a.inputKnob())); a.ratioFader().mouseDoubleClick (doubleClickOn (a.ratioFader())); break;
            default:
                // The developer panel shown by hand, on its last page, with a knob's entry open.
                a.devPanel().setVisible (true);
                f.editor->buttonClicked (&a.devNextButton());
                f.editor->buttonClicked (&a.devNextButton());
                a.devSlider (40).mouseDoubleClick (doubleClickOn (a.devSlider (40)));
                // triggerClick delivers its click through the message queue, so it can still be
                // pending when the editor closes.
                a.devV3Button().triggerClick();
                break;
        }
    }
}

TEST (EditorTeardown, ClosingWithFadesMenusAndDialogsUnderWayLeavesNothingBehind)
{
    for (int round = 0; round < 50; ++round)
    {
        EditorFixture f;
        startEverything (f, round);
        // Varies how far things have got at closing: round 1 pumps 5 ms, round 13 pumps 30 ms, the
        // longest, and each multiple of 3 pumps 0 ms.
        TestSupport::pumpMessages (round % 3 == 0 ? 0 : 5 * (round % 7));
    }

    // Every deferred callback of the closed editors comes due now and must find them gone.
    TestSupport::pumpMessages (800);
}

TEST (EditorTeardown, ClosingRemovesTheDialogsAndDismissesBothMenus)
{
    juce::Component::SafePointer<juce::Component> dialog;
    juce::Component::SafePointer<juce::CallOutBox> stateMenu;
    {
        EditorFixture f;
        OstDialog::showConfirm (f.editor.get(), "Title", "Message", "OK", "Cancel", [] (int) { FAIL(); });
        dialog = f.access.topDialog();
        f.access.showStateMenu (0);
        stateMenu = f.access.stateMenu();
        // Without these two checks, pointers that were never set would satisfy the null checks
        // after the scope.
        ASSERT_NE (dialog, nullptr);
        ASSERT_NE (stateMenu, nullptr);
    }

    // The dialog has to be gone by the time the fixture is destroyed, while the menu may need more
    // message-loop time.
    EXPECT_EQ (dialog, nullptr);
    EXPECT_TRUE (TestSupport::pumpMessagesUntil ([&] { return stateMenu == nullptr; }));
}

TEST (EditorTeardown, ClosingOneInstanceLeavesTheOthersFadesRunning)
{
    EditorFixture first, second;
    // On screen, so that the framework keeps the other instance's menu open.
    TestSupport::TestWindow window (*second.editor);
    ASSERT_TRUE (window.waitUntilReady());
    auto& panel = second.access.infoPanel();

    first.editor->handleCommandMessage (TorvelAudioProcessorEditor::cmdToggleInfoPanel);
    second.editor->handleCommandMessage (TorvelAudioProcessorEditor::cmdToggleInfoPanel);
    second.editor->handleCommandMessage (TorvelAudioProcessorEditor::cmdOpenPresetMenu);
    const juce::Component::SafePointer<juce::CallOutBox> menu (second.access.presetMenu());
    ASSERT_NE (menu, nullptr);

    // The menu and panel belong to the second editor, so both must still reach full alpha. A
    // dismissed menu would turn the SafePointer null and let the wait run out.
    first.editor.reset();
    EXPECT_TRUE (TestSupport::pumpMessagesUntil ([&] { return menu != nullptr && menu->getAlpha() >= 1.0f && panel.getAlpha() >= 1.0f; }));
}

TEST (EditorTeardown, TwoEditorsOfTwoInstancesShareFontsAndShadowsWithoutInterference)
{
    EditorFixture first, second;

    first.editor->handleCommandMessage (TorvelAudioProcessorEditor::cmdToggleInfoPanel);
    second.editor->handleCommandMessage (TorvelAudioProcessorEditor::cmdToggleInfoPanel);

    const auto a = first.editor->createComponentSnapshot (first.editor->getLocalBounds());
    const auto b = second.editor->createComponentSnapshot (second.editor->getLocalBounds());
    EXPECT_TRUE (a.isValid());
    EXPECT_TRUE (b.isValid());

    // One closes; the other keeps painting from the shared caches.
    first.editor.reset();
    TestSupport::pumpMessages (300);
    const auto again = second.editor->createComponentSnapshot (second.editor->getLocalBounds());
    EXPECT_TRUE (again.isValid());
}
