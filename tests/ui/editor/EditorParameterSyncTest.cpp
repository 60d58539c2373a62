#include "EditorTestAccess.h"

#include "processor/ParameterIds.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
    // Host automation arrives on a thread of the host's, not the message thread.
    void automateFromAnotherThread (EditorFixture& f, const char* id, float value)
    {
        std::thread ([&f, id, value] { f.setRaw (id, value); }).join();
    }
}

TEST (EditorParameterSync, BypassAutomationFadesTheDimInAndOut)
{
    EditorFixture f;
    auto& dim = f.access.bypassDim();

    automateFromAnotherThread (f, ParamIds::bypass, 1.0f);
    ASSERT_TRUE (TestSupport::pumpMessagesUntil ([&] { return dim.isVisible() && dim.getAlpha() >= 0.79f; }, 3000));
    EXPECT_NEAR (dim.getAlpha(), 0.8f, 0.01f);

    automateFromAnotherThread (f, ParamIds::bypass, 0.0f);
    EXPECT_TRUE (TestSupport::pumpMessagesUntil ([&] { return ! dim.isVisible(); }, 3000));
}

TEST (EditorParameterSync, SwitchesAndTheRatioCaptionFollowAutomation)
{
    EditorFixture f;
    auto& a = f.access;

    automateFromAnotherThread (f, ParamIds::safeLimiterMode, 2.0f);
    automateFromAnotherThread (f, ParamIds::kneeType, 0.0f);
    automateFromAnotherThread (f, ParamIds::dualMono, 1.0f);
    automateFromAnotherThread (f, ParamIds::ratio, 7.0f);

    ASSERT_TRUE (TestSupport::pumpMessagesUntil ([&] { return a.ratioLabel().getText() == "SMASH"; }));
    EXPECT_EQ (a.limiterButton().getButtonText(), "AGGRO");
    EXPECT_EQ ((int) a.limiterButton().getProperties()["modeIndex"], 2);
    EXPECT_EQ (a.kneeButton().getButtonText(), "HARD KNEE");
    EXPECT_EQ (a.channelModeButton().getButtonText(), "DUAL MONO");

    automateFromAnotherThread (f, ParamIds::ratio, 0.0f);
    EXPECT_TRUE (TestSupport::pumpMessagesUntil ([&] { return a.ratioLabel().getText() == "1.5:1"; }));
}

TEST (EditorParameterSync, TheUnsavedMarkerFollowsTheStateAwayFromItsBaselineAndBack)
{
    EditorFixture f;
    auto& display = f.access.presetDisplay();
    ASSERT_EQ (display.getButtonText(), " Default ");

    automateFromAnotherThread (f, ParamIds::inputGain, 6.0f);
    EXPECT_TRUE (TestSupport::pumpMessagesUntil ([&] { return display.getButtonText() == " Default * "; }));

    automateFromAnotherThread (f, ParamIds::inputGain, 0.0f);
    EXPECT_TRUE (TestSupport::pumpMessagesUntil ([&] { return display.getButtonText() == " Default "; }));
}

TEST (EditorParameterSync, ChangeMessagesFromOthersAreIgnored)
{
    EditorFixture f;
    auto& a = f.access;
    juce::ChangeBroadcaster stranger;

    a.devPanel().setVisible (true);
    f.editor->changeListenerCallback (&stranger);
    EXPECT_TRUE (a.devPanel().isVisible());

    f.editor->changeListenerCallback (f.processor.get());
    EXPECT_FALSE (a.devPanel().isVisible());
}
