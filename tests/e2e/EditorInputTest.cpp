#include "EditorLayout.h"
#include "HostedEditor.h"
#include "ParameterRecorder.h"

#include "support/XInput.h"

#include <gtest/gtest.h>

namespace
{
    class EditorInput : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE (editor.getError().isEmpty()) << editor.getError();
            ASSERT_TRUE (TestSupport::XInput::isAvailable());
        }

        juce::AudioProcessorParameter& parameter (const juce::String& name)
        {
            auto* p = editor.parameter (name);
            EXPECT_NE (p, nullptr) << name;
            return *p;
        }

        static bool waitForValue (juce::AudioProcessorParameter& p, float value)
        {
            return HostedEditor::waitUntil ([&] { return std::abs (p.getValue() - value) < 1.0e-4f; });
        }

        HostedEditor editor;
        ParameterRecorder recorder { editor.getInstance() };
    };

    TEST_F (EditorInput, DraggingASliderMovesItsParameterInOneGesture)
    {
        auto& threshold = parameter ("Threshold");
        const auto before = threshold.getValue();
        const auto grip = juce::jmap (before, (float) EditorLayout::sliderTrackLeft, (float) EditorLayout::sliderTrackRight);

        ASSERT_TRUE (editor.drag ({ juce::roundToInt (grip), EditorLayout::thresholdRowY },
                                  { juce::roundToInt (grip) - 60, EditorLayout::thresholdRowY }));
        ASSERT_TRUE (HostedEditor::waitUntil ([&] { return recorder.gesturesOf (threshold) == "()"; }))
            << recorder.gesturesOf (threshold).toStdString();

        EXPECT_LT (threshold.getValue(), before - 0.2f);
        EXPECT_GT (recorder.valueChangesOf (threshold), 1);
        EXPECT_EQ (recorder.changesOutsideGesturesOf (threshold), 0);
        EXPECT_EQ (recorder.touchedParameters(), juce::Array<int> { threshold.getParameterIndex() });
    }

    TEST_F (EditorInput, ClickingTheBypassSwitchFlipsItOneGestureAClick)
    {
        auto& bypass = parameter ("Bypass");
        ASSERT_EQ (bypass.getValue(), 0.0f);

        ASSERT_TRUE (editor.click (EditorLayout::bypassSwitch));
        EXPECT_TRUE (waitForValue (bypass, 1.0f));
        ASSERT_TRUE (editor.click (EditorLayout::bypassSwitch));
        EXPECT_TRUE (waitForValue (bypass, 0.0f));

        EXPECT_TRUE (HostedEditor::waitUntil ([&] { return recorder.gesturesOf (bypass) == "()()"; }))
            << recorder.gesturesOf (bypass).toStdString();
        EXPECT_EQ (recorder.changesOutsideGesturesOf (bypass), 0);
    }

    TEST_F (EditorInput, AChoiceFromAPopUpMenuReachesTheHost)
    {
        auto& ratio = parameter ("Ratio");
        ASSERT_EQ (ratio.getCurrentValueAsText(), "4:1");

        // The menu opens in a window of its own with the current entry lit; the highest ratio is last.
        ASSERT_TRUE (editor.click (EditorLayout::ratioMenu));

        for (int i = 0; i < 5; ++i)
            ASSERT_TRUE (TestSupport::XInput::key ("Down"));

        ASSERT_TRUE (TestSupport::XInput::key ("Return"));

        EXPECT_TRUE (waitForValue (ratio, 1.0f)) << ratio.getCurrentValueAsText();
        EXPECT_EQ (ratio.getCurrentValueAsText(), "SMASH");
    }
}
