/*
 * Checks that parameter changes reach an open editor, whichever thread they come from. A change
 * made on another thread leaves an update pending, and the next handleAsyncUpdate on the message
 * thread reads the current values and rewrites the buttons, captions, dim and preset display. Some
 * tests pump messages until the result shows; others call handleAsyncUpdate themselves to pin down
 * what a single poll does.
 */
#include "EditorTestAccess.h"

#include "processor/ParameterIds.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
    // Host automation arrives on a thread of the host's, not the message thread.
    void automateFromAnotherThread (EditorFixture& f, const char* id, float value)
    {
        // Joining at once means the value is set and its listeners have been called by the time
        // this returns, though from a foreign thread. It also keeps the captured reference valid
        // for as long as the thread runs.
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

    // The test itself occupies the message thread, so no poll can slip in between the four
    // changes. Once the ratio caption has changed, the switches have been updated too and need no
    // wait of their own.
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

    // Going back to the starting value removes the marker: it reflects a comparison with the
    // baseline, not the fact that something was touched.
    automateFromAnotherThread (f, ParamIds::inputGain, 0.0f);
    EXPECT_TRUE (TestSupport::pumpMessagesUntil ([&] { return display.getButtonText() == " Default "; }));
}

TEST (EditorParameterSync, ChangeMessagesFromOthersAreIgnored)
{
    EditorFixture f;
    auto& a = f.access;
    juce::ChangeBroadcaster stranger;

    // The developer panel serves as a probe. A change message from the processor hides it, so a
    // panel that stays visible shows that the stranger's message had no effect.
    a.devPanel().setVisible (true);
    f.editor->changeListenerCallback (&stranger);
    EXPECT_TRUE (a.devPanel().isVisible());

    f.editor->changeListenerCallback (f.processor.get());
    EXPECT_FALSE (a.devPanel().isVisible());
}

TEST (EditorParameterSync, OnePollBringsEveryChangeFromAnotherThreadToTheView)
{
    EditorFixture f;
    auto& a = f.access;

    // Truncated, not rounded: 1.9 is still "Safe" and 6.9 still "20:1"; below 0 is the first ratio.
    const struct { float limiter, ratio; const char* limiterText; int modeIndex; const char* ratioText; } cases[] = {
        { 2.0f, 7.0f, "AGGRO", 2, "SMASH" },
        { 1.9f, 6.9f, "SAFE", 1, "20:1" },
        { 0.0f, -1.0f, "OFF", 0, "1.5:1" },
    };

    for (const auto& c : cases)
    {
        // Straight into the tree's raw values, as a host may hand them over between two blocks.
        std::thread ([&] {
            // Storing the raw value skips the parameter's own range handling, which is how 1.9 and
            // -1 get as far as the editor. A raw store notifies nobody, so parameterChanged has to
            // be called by hand afterwards.
            f.processor->getParameters().getRawParameterValue (ParamIds::safeLimiterMode)->store (c.limiter);
            f.processor->getParameters().getRawParameterValue (ParamIds::ratio)->store (c.ratio);
            f.editor->parameterChanged (ParamIds::safeLimiterMode, c.limiter);
            f.editor->parameterChanged (ParamIds::ratio, c.ratio);
        }).join();

        // Checked first, because the direct call below would run even if the other thread had
        // failed to request an update.
        ASSERT_TRUE (a.pollPending());
        a.handleAsyncUpdate();
        EXPECT_EQ (a.limiterButton().getButtonText(), c.limiterText);
        EXPECT_EQ ((int) a.limiterButton().getProperties()["modeIndex"], c.modeIndex);
        EXPECT_EQ (a.ratioLabel().getText(), c.ratioText);
    }

    // A tracked change that flips the dirty flag rewrites the display in the same poll.
    automateFromAnotherThread (f, ParamIds::threshold, -30.0f);
    ASSERT_TRUE (a.pollPending());
    a.handleAsyncUpdate();
    EXPECT_EQ (a.presetDisplay().getButtonText(), " Default * ");
}

TEST (EditorParameterSync, OnlyOutsideTheEditorsOwnStateChangesDoTrackedParametersAskForTheMarker)
{
    EditorFixture f;
    auto& a = f.access;
    auto& display = a.presetDisplay();

    // While the editor switches, copies or loads a state it refreshes the display itself afterwards.
    ++a.applyingChangeCount();
    // The counter and the load flag are tried one after the other, since either alone has to hold
    // back the request for a marker.
    f.setRaw (ParamIds::inputGain, 3.0f);
    --a.applyingChangeCount();
    a.presetLoadInProgress() = true;
    f.setRaw (ParamIds::threshold, -30.0f);
    a.presetLoadInProgress() = false;
    a.handleAsyncUpdate();
    // The state is dirty by now, so the marker is missing only because nobody asked for the
    // display to be refreshed.
    EXPECT_TRUE (f.processor->isStateDirty (0));
    EXPECT_EQ (display.getButtonText(), " Default ");

    // "MOD" changes on its own ask for nothing either; the next other tracked change shows the marker.
    f.setRaw (ParamIds::mode, 1.0f);
    a.handleAsyncUpdate();
    EXPECT_EQ (display.getButtonText(), " Default ");
    f.setRaw (ParamIds::release, 200.0f);
    a.handleAsyncUpdate();
    EXPECT_EQ (display.getButtonText(), " Default * ");
}

TEST (EditorParameterSync, ParametersHammeredFromSeveralThreadsWhileEditorsOpenAndClose)
{
    TorvelAudioProcessor processor;
    auto& tree = processor.getParameters();
    std::atomic<bool> stop { false };
    std::vector<std::thread> hammers;

    const char* const ids[] = { ParamIds::bypass, ParamIds::mode, ParamIds::safeLimiterMode, ParamIds::kneeType,
                                ParamIds::dualMono, ParamIds::ratio, ParamIds::inputGain, ParamIds::threshold,
                                ParamIds::sidechainHpf, ParamIds::mix };

    for (int t = 0; t < 4; ++t)
        hammers.emplace_back ([&, t]
        {
            // Fixed seeds from 1 to 4 give each thread the same sequence in every run; how the
            // threads interleave still varies.
            juce::Random random (t + 1);

            // nextFloat stays within 0 to 1, the normalised range that setValueNotifyingHost
            // expects.
            while (! stop.load())
                tree.getParameter (ids[random.nextInt ((int) std::size (ids))])->setValueNotifyingHost (random.nextFloat());
        });

    // Editors open, poll, fade and close while the host threads keep changing everything.
    for (int round = 0; round < 4; ++round)
    {
        auto editor = std::make_unique<TorvelAudioProcessorEditor> (processor);
        TestSupport::pumpMessages (60);
        // The editor is destroyed while the threads are still changing parameters. The pumping
        // afterwards delivers messages that may still be queued from its lifetime.
        editor.reset();
        TestSupport::pumpMessages (5);
    }

    auto editor = std::make_unique<TorvelAudioProcessorEditor> (processor);
    TestSupport::pumpMessages (60);
    stop = true;

    // Destroying a thread that has not been joined ends the whole program, so no ASSERT that could
    // return early belongs between starting the threads and this loop.
    for (auto& thread : hammers)
        thread.join();

    // Once the threads are quiet, one last change from a host thread shows within a poll.
    std::thread ([&] {
        // These values are normalised: 0 selects the hard knee, and 1 is the top of the limiter's
        // range, index 2, which reads "AGGRO".
        tree.getParameter (ParamIds::kneeType)->setValueNotifyingHost (0.0f);
        tree.getParameter (ParamIds::safeLimiterMode)->setValueNotifyingHost (1.0f);
    }).join();

    EditorTestAccess a { *editor };
    EXPECT_TRUE (TestSupport::pumpMessagesUntil ([&]
    {
        return a.kneeButton().getButtonText() == "HARD KNEE" && a.limiterButton().getButtonText() == "AGGRO";
    }));
    // The access object still refers to the editor and must not be used after this.
    editor.reset();
    TestSupport::pumpMessages (20);
}

TEST (EditorParameterSync, ASessionRestoredWhileTheEditorIsOpenShowsItsStates)
{
    EditorFixture f;
    auto& a = f.access;

    // The session saved elsewhere: B current, on a factory preset.
    TorvelAudioProcessor saved;
    // The fixture's processor starts on state A with the default preset, so both settings have to
    // come from the session.
    saved.selectStateB();
    saved.setCurrentPresetRef ("Factory/Vox Rock Drive");
    juce::MemoryBlock session;
    saved.getStateInformation (session);

    f.processor->setStateInformation (session.getData(), (int) session.getSize());

    // The display shows only the name after the slash, padded with a space on each side, and no
    // marker because the restored state counts as unchanged.
    EXPECT_TRUE (TestSupport::pumpMessagesUntil ([&] { return a.presetDisplay().getButtonText() == " Vox Rock Drive "; }));
    EXPECT_TRUE (a.stateBButton().isActive());
    EXPECT_FALSE (a.stateAButton().isActive());
    // Index 1 is state B, as index 0 is state A.
    EXPECT_EQ (a.presetRef()[1], "Factory/Vox Rock Drive");
}
