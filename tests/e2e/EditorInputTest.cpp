/*
 * Drives the hosted editor with real mouse and keyboard input and checks what reaches the host:
 * parameter texts, values and gestures. Each test gets its own editor and a recorder attached to
 * that editor's instance. Input takes effect some time after it is sent, so the tests poll for the
 * expected result before they judge it, and only then look at details such as changes outside
 * gestures.
 */
#include "EditorTargets.h"
#include "HostedEditor.h"
#include "ParameterRecorder.h"

#include "support/XInput.h"

#include "support/MessagePump.h"

#include <gtest/gtest.h>

namespace
{
    using namespace TestSupport;

    class EditorInput : public ::testing::Test
    {
    protected:
        // A fatal failure here keeps the test body from running, so the tests can rely on an open
        // editor and working input.
        void SetUp() override
        {
            ASSERT_TRUE (editor.getError().isEmpty()) << editor.getError();
            ASSERT_TRUE (XInput::isAvailable());
        }

        juce::AudioProcessorParameter& parameter (const juce::String& name)
        {
            auto* p = editor.parameter (name);
            EXPECT_NE (p, nullptr) << name;
            return *p;
        }

        static bool waitForText (juce::AudioProcessorParameter& p, const juce::String& text)
        {
            return HostedEditor::waitUntil ([&] { return p.getCurrentValueAsText() == text; });
        }

        /** Waits until the host has seen that many complete gestures of the parameter. */
        bool waitForGestures (juce::AudioProcessorParameter& p, int count)
        {
            // The recorder's text is compared whole: two gestures must read "()()", so an extra
            // gesture or one left open does not match.
            juce::String expected;

            for (int i = 0; i < count; ++i)
                expected << "()";

            return HostedEditor::waitUntil ([&] { return recorder.gesturesOf (p) == expected; });
        }

        // Declared before the recorder, which is built from this editor's instance and is
        // destroyed ahead of it.
        HostedEditor editor;
        ParameterRecorder recorder { editor.getInstance() };
    };

    TEST_F (EditorInput, DraggingTheThresholdFaderMovesItInOneGesture)
    {
        auto& threshold = parameter ("Threshold");
        const auto before = threshold.getValue();

        // The fader moves by the drag's length wherever it is grabbed; it does not jump to the mouse.
        const auto grip = EditorTargets::centreOf (EditorLayout::thresholdFader);
        ASSERT_TRUE (editor.drag (grip, grip.translated (0, 80)));
        ASSERT_TRUE (waitForGestures (threshold, 1)) << recorder.gesturesOf (threshold);

        // Dragging 80 pixels down must lower the normalised value by more than 0.05. More than one
        // value change shows that the parameter followed the mouse and did not just take the final
        // position.
        EXPECT_LT (threshold.getValue(), before - 0.05f);
        EXPECT_GT (recorder.valueChangesOf (threshold), 1);
        EXPECT_EQ (recorder.changesOutsideGesturesOf (threshold), 0);
        // The list must hold the threshold alone, so a drag that also touched another parameter
        // fails.
        EXPECT_EQ (recorder.touchedParameters(), juce::Array<int> { threshold.getParameterIndex() });
    }

    TEST_F (EditorInput, TheBypassButtonFlipsBypassOneGestureAClick)
    {
        auto& bypass = parameter ("Bypass");
        ASSERT_EQ (bypass.getCurrentValueAsText(), "Off");

        ASSERT_TRUE (editor.click (EditorTargets::bypass));
        // Waiting for "On" between the clicks matters: two flips end at "Off", just where no flip
        // at all would.
        EXPECT_TRUE (waitForText (bypass, "On"));
        ASSERT_TRUE (editor.click (EditorTargets::bypass));
        EXPECT_TRUE (waitForText (bypass, "Off"));

        EXPECT_TRUE (waitForGestures (bypass, 2)) << recorder.gesturesOf (bypass);
        EXPECT_EQ (recorder.changesOutsideGesturesOf (bypass), 0);
    }

    struct SwitchCase
    {
        const char* parameterName;
        juce::Point<int> button;
        // One click is made for each text, so the length is also the number of gestures expected:
        // three for the limiter.
        std::vector<const char*> textsAfterClicks;
    };

    TEST_F (EditorInput, TheInfoPanelsSwitchesStepTheirParametersOneGestureAClick)
    {
        // The three switches lie inside the info panel, so it has to be opened before they can be
        // clicked.
        ASSERT_TRUE (editor.click (EditorTargets::panelToggle));

        const SwitchCase cases[] {
            { "Compressor Mode", EditorTargets::modeButton, { "Vintage", "Classic" } },
            { "Limiter Mode", EditorTargets::limiterButton, { "Aggro", "Off", "Safe" } },
            { "Knee Mode", EditorTargets::kneeButton, { "Hard", "Soft" } },
        };

        for (const auto& c : cases)
        {
            auto& p = parameter (c.parameterName);

            // Each click steps on from the setting the last one left, so the texts must stand in
            // the order the switch runs through them.
            for (const auto* text : c.textsAfterClicks)
            {
                ASSERT_TRUE (editor.click (c.button));
                EXPECT_TRUE (waitForText (p, text)) << c.parameterName << " shows " << p.getCurrentValueAsText() << ", not " << text;
            }

            EXPECT_TRUE (waitForGestures (p, (int) c.textsAfterClicks.size())) << c.parameterName << " " << recorder.gesturesOf (p);
            EXPECT_EQ (recorder.changesOutsideGesturesOf (p), 0) << c.parameterName;
        }
    }

    TEST_F (EditorInput, ADoubleClickedControlTakesATypedValueAndEscapeKeepsTheOldOne)
    {
        auto& attack = parameter ("Attack");
        auto& threshold = parameter ("Threshold");
        const auto attackKnob = EditorTargets::centreOf (EditorLayout::attackKnob);
        const auto thresholdFader = EditorTargets::centreOf (EditorLayout::thresholdFader);

        // A knob opens its entry over itself; the fader opens a small field over its caption.
        ASSERT_TRUE (editor.click (attackKnob, 1, 2));
        ASSERT_TRUE (XInput::type ("10"));
        ASSERT_TRUE (XInput::key ("Return"));
        EXPECT_TRUE (waitForText (attack, "10.00 ms")) << attack.getCurrentValueAsText();

        ASSERT_TRUE (editor.click (thresholdFader, 1, 2));
        ASSERT_TRUE (XInput::type ("-20"));
        ASSERT_TRUE (XInput::key ("Return"));
        EXPECT_TRUE (waitForText (threshold, "-20.00 dB")) << threshold.getCurrentValueAsText();

        ASSERT_TRUE (editor.click (attackKnob, 1, 2));
        ASSERT_TRUE (XInput::type ("40"));
        ASSERT_TRUE (XInput::key ("Escape"));
        // The old value is expected to stay, so polling for it would succeed at once. The fixed
        // pause gives a wrongly accepted 40 the time to show.
        pumpMessages (300);
        EXPECT_EQ (attack.getCurrentValueAsText(), "10.00 ms");
    }
}
