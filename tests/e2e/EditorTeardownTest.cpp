#include "EditorTargets.h"
#include "HostedEditor.h"
#include "Pictures.h"
#include "PresetMenu.h"

#include "support/XInput.h"

#include <gtest/gtest.h>

namespace
{
    using namespace TestSupport;

    /** What is going on in the editor when the host closes its view. */
    struct ClosingMoment
    {
        const char* name;
        bool waitsForPaint;
        std::function<bool (HostedEditor&)> userAction;
    };

    bool nothing (HostedEditor&) { return true; }

    const ClosingMoment closingMoments[] {
        { "before it has shown", false, nothing },
        { "right after it has painted", true, nothing },
        { "while the bypass dim fades", true, [] (HostedEditor& e) { return e.click (EditorTargets::bypass); } },
        { "while the compressor-mode fade runs", true, [] (HostedEditor&) { return XInput::key ("m"); } },
        { "while the info panel fades in or out", true, [] (HostedEditor&) { return XInput::key ("i"); } },
        { "while a button's flash runs", true, [] (HostedEditor& e) { return e.click (EditorTargets::stateB); } },
        { "with the preset menu open", true, [] (HostedEditor&) { return XInput::key ("p"); } },
        { "with the state menu open", true, [] (HostedEditor& e) { return e.click (EditorTargets::stateA, 3); } },
        { "with the help panel open", true, [] (HostedEditor& e) { return e.click (EditorTargets::logo); } },
        { "with an inline value entry open", true, [] (HostedEditor& e) { return e.click (EditorTargets::centreOf (EditorLayout::attackKnob), 1, 2); } },
        { "with the preset-name dialog open", true, [] (HostedEditor& e)
          {
              PresetMenu menu { e };
              return menu.openFolded() && menu.chooseSave();
          } },
    };

    constexpr int cycles = 200;

    TEST (EditorTeardown, TwoHundredOpeningsAndClosingsWithAudioRunningLeaveTheInstanceWorking)
    {
        HostedEditor editor (false);
        ASSERT_TRUE (editor.getError().isEmpty()) << editor.getError();
        ASSERT_TRUE (TestSupport::XInput::isAvailable());
        auto& session = editor.getSession();

        for (int i = 0; i < cycles; ++i)
        {
            const auto& moment = closingMoments[i % std::size (closingMoments)];
            SCOPED_TRACE (juce::String (i) + ": closed " + moment.name);

            if (moment.waitsForPaint)
            {
                ASSERT_TRUE (editor.open()) << editor.getError();
                ASSERT_TRUE (moment.userAction (editor));
            }
            else
            {
                ASSERT_TRUE (session.openEditor());
            }

            editor.close();
        }

        // The instance still plays and still follows its host; its editor still opens.
        const auto blocks = session.getAudio().getBlocksProcessed();
        EXPECT_TRUE (HostedEditor::waitUntil ([&] { return session.getAudio().getBlocksProcessed() > blocks + 10; }));

        auto* threshold = editor.parameter ("Threshold");
        ASSERT_NE (threshold, nullptr);
        threshold->setValueNotifyingHost (0.25f);
        EXPECT_NEAR (threshold->getValue(), 0.25f, 1.0e-6f);

        EXPECT_TRUE (editor.open()) << editor.getError();
    }

    TEST (EditorTeardown, TwoInstancesDrawAlikeAndTheirSharedTypefacesAndShadowsOutliveTheirEditors)
    {
        HostedEditor first, second;
        ASSERT_TRUE (first.getError().isEmpty()) << first.getError();
        ASSERT_TRUE (second.getError().isEmpty()) << second.getError();

        const auto picture = second.restingPicture();
        EXPECT_EQ (Pictures::differingPixels (first.restingPicture(), picture, EditorTargets::movingAreas()), 0);

        // A new editor draws from what the process keeps after both editors are gone.
        first.close();
        second.close();
        ASSERT_TRUE (second.open()) << second.getError();
        EXPECT_EQ (Pictures::differingPixels (second.restingPicture(), picture, EditorTargets::movingAreas()), 0);
    }

    // With the last instance gone the bundle's framework shuts down, and with it go the typefaces and
    // the shadow and panel images the editors drew from; a new instance starts the framework again,
    // and its editor draws from them made afresh.
    TEST (EditorTeardown, AnEditorOpenedAfterTheLastInstanceHasGoneDrawsAsBefore)
    {
        const auto pictureWithInfoPanel = [] (HostedEditor& editor)
        {
            return XInput::key ("i") ? editor.restingPicture() : juce::Image();
        };

        juce::Image before;
        {
            HostedEditor first;
            ASSERT_TRUE (first.getError().isEmpty()) << first.getError();
            ASSERT_TRUE (XInput::isAvailable());
            before = pictureWithInfoPanel (first);
            ASSERT_TRUE (before.isValid());
        }

        HostedEditor second;
        ASSERT_TRUE (second.getError().isEmpty()) << second.getError();
        EXPECT_EQ (Pictures::differingPixels (pictureWithInfoPanel (second), before, EditorTargets::movingAreas()), 0);
    }

    // The framework's VST3 wrapper (7.0.5) forgot the host's run loop when either of two views
    // attached to it closed; the plug-in is built with that mended (plugin/Vst3RunLoopMend.cmake).
    TEST (EditorTeardown, ClosingOneOfTwoOpenEditorsLeavesTheOtherWorking)
    {
        HostedEditor first, second;
        ASSERT_TRUE (first.getError().isEmpty()) << first.getError();
        ASSERT_TRUE (second.getError().isEmpty()) << second.getError();
        ASSERT_TRUE (TestSupport::XInput::isAvailable());

        first.close();
        second.getSession().getWindow()->toFront (true);
        ASSERT_TRUE (second.click (EditorTargets::bypass));

        auto* bypass = second.parameter ("Bypass");
        ASSERT_NE (bypass, nullptr);
        EXPECT_TRUE (HostedEditor::waitUntil ([bypass] { return bypass->getValue() == 1.0f; }));
    }
}
