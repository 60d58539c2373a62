/*
 * Sends the editor its command ids and button clicks and checks what changes in the parameters,
 * the stored settings and the look. Most calls go straight to handleCommandMessage() or
 * buttonClicked(), which act before they return, so results are read at once; fades and flashes
 * are waited for by pumping messages. GestureCounter checks that a change reaches the host inside
 * a begin and end pair. Where nothing may happen, the processor's whole saved state is compared
 * before and after.
 */
#include "EditorTestAccess.h"

#include "processor/ParameterIds.h"

#include <gtest/gtest.h>

namespace
{
    using Editor = TorvelAudioProcessorEditor;
}

TEST (EditorCommands, BypassAndModeFlipInOneGestureEach)
{
    EditorFixture f;

    for (auto [command, id] : { std::pair { (int) Editor::cmdToggleBypass, ParamIds::bypass },
                                std::pair { (int) Editor::cmdToggleMode, ParamIds::mode } })
    {
        GestureCounter gestures (f.parameter (id));
        const auto before = f.rawValue (id);

        // Both parameters are switches with the values 0 and 1, so 1 - before is the other
        // position. The second command has to bring the first value back.
        f.editor->handleCommandMessage (command);
        EXPECT_FLOAT_EQ (f.rawValue (id), 1.0f - before) << id;
        f.editor->handleCommandMessage (command);
        EXPECT_FLOAT_EQ (f.rawValue (id), before) << id;

        // Two commands make two gestures. A missing end would leave the host believing that the
        // control is still held.
        EXPECT_EQ (gestures.begins, 2) << id;
        EXPECT_EQ (gestures.ends, 2) << id;
    }
}

TEST (EditorCommands, UnusedIdsDoNothing)
{
    EditorFixture f;
    juce::MemoryBlock before;
    f.processor->getStateInformation (before);

    // 0x7A50 and 0x7A5D lie just outside the command range, 0x7A56 to 0x7A59 inside it.
    for (int id : { 0x7A56, 0x7A57, 0x7A58, 0x7A59, 0x7A50, 0x7A5D, 0, -1 })
        f.editor->handleCommandMessage (id);

    juce::MemoryBlock after;
    f.processor->getStateInformation (after);
    // Comparing the saved state catches a change to any parameter or setting it holds, without
    // naming them one by one.
    EXPECT_EQ (before, after);
    EXPECT_FALSE (f.access.infoPanel().isVisible());
}

TEST (EditorCommands, LimiterButtonCyclesThroughTheThreeModes)
{
    EditorFixture f;
    auto& button = f.access.limiterButton();
    GestureCounter gestures (f.parameter (ParamIds::safeLimiterMode));

    // Starts from off whatever the default is, so that the first click has to lead to SAFE.
    f.setRaw (ParamIds::safeLimiterMode, 0.0f);
    f.editor->buttonClicked (&button);

    const struct { float normalised; const char* text; int mode; } steps[] = {
        { 0.5f, "SAFE", 1 }, { 1.0f, "AGGRO", 2 }, { 0.0f, "OFF", 0 }, { 0.5f, "SAFE", 1 },
    };

    for (const auto& step : steps)
    {
        // The three modes are spread evenly over 0 to 1, so the normalised value is the mode
        // divided by 2: SAFE is 1 / 2 = 0.5 and AGGRO 2 / 2 = 1.
        EXPECT_FLOAT_EQ (f.parameter (ParamIds::safeLimiterMode).getValue(), step.normalised);
        EXPECT_EQ (button.getButtonText(), step.text);
        EXPECT_EQ ((int) button.getProperties()["modeIndex"], step.mode);
        f.editor->buttonClicked (&button);
    }

    // One click before the loop and one at the end of each of its four steps.
    EXPECT_EQ (gestures.begins, 5);
    EXPECT_EQ (gestures.ends, 5);
}

TEST (EditorCommands, InfoPanelCommandTogglesThePanelAndTheStoredSetting)
{
    EditorFixture f;
    auto& a = f.access;

    // With the developer panel showing, the command has to hide it as well as open the info panel.
    a.devPanel().setVisible (true);
    f.editor->handleCommandMessage (Editor::cmdToggleInfoPanel);

    EXPECT_FALSE (a.devPanel().isVisible());
    EXPECT_TRUE (a.infoPanel().isVisible());
    EXPECT_TRUE (f.processor->isInfoPanelVisible());
    EXPECT_EQ (a.panelToggleButton().getButtonText(), "-");
    // The panel is visible at once but fades in, so full opacity needs the message loop.
    EXPECT_TRUE (TestSupport::pumpMessagesUntil ([&] { return a.infoPanel().getAlpha() >= 1.0f; }));

    f.editor->handleCommandMessage (Editor::cmdToggleInfoPanel);
    EXPECT_FALSE (a.infoPanel().isVisible());
    EXPECT_FALSE (f.processor->isInfoPanelVisible());
    EXPECT_EQ (a.panelToggleButton().getButtonText(), "+");

    // The "+" button says the same through its toggle state.
    a.panelToggleButton().setToggleState (true, juce::dontSendNotification);
    // The toggle state was set silently, as a real click would have left it, so this call is the
    // one click the editor handles.
    f.editor->buttonClicked (&a.panelToggleButton());
    EXPECT_TRUE (a.infoPanel().isVisible());
}

TEST (EditorCommands, ModeChangesFadeTheVintageLookAndRecolourTheCaptions)
{
    EditorFixture f;
    auto& a = f.access;
    const juce::Colour classic (0xff21833c), vintage (0xfff2f0e9);

    EXPECT_EQ (a.ratioLabel().findColour (juce::Label::textColourId), classic);
    EXPECT_FLOAT_EQ (a.knobLookAndFeel().vintageAmount, 0.0f);

    f.setRaw (ParamIds::mode, 1.0f);
    // The checks below describe the end of the fade, so the test stops here if the fade does not
    // get there in three seconds.
    ASSERT_TRUE (TestSupport::pumpMessagesUntil ([&] { return a.modeAmount() >= 1.0f; }, 3000));

    EXPECT_EQ (a.modeButton().getButtonText(), "VINTAGE");
    EXPECT_TRUE (a.modeButton().getToggleState());
    EXPECT_FLOAT_EQ (a.knobLookAndFeel().vintageAmount, 1.0f);
    // The flag tells the direction of the last fade and not that one is running: it is still true
    // with the fade complete.
    EXPECT_TRUE (a.knobLookAndFeel().fadingToVintage);
    EXPECT_EQ (a.ratioLabel().findColour (juce::Label::textColourId), vintage);
    EXPECT_EQ (a.glowLabel().findColour (juce::Label::textColourId), vintage);
    // The threshold caption does not take the light Vintage colour that the ratio and glow
    // captions get.
    EXPECT_EQ (a.threshLabel().findColour (juce::Label::textColourId), juce::Colour (0xff1c1c1c));

    f.setRaw (ParamIds::mode, 0.0f);
    ASSERT_TRUE (TestSupport::pumpMessagesUntil ([&] { return a.modeAmount() <= 0.0f; }, 3000));
    EXPECT_FALSE (a.knobLookAndFeel().fadingToVintage);
    EXPECT_EQ (a.modeButton().getButtonText(), "CLASSIC");
    EXPECT_EQ (a.pushLabel().findColour (juce::Label::textColourId), classic);
}

TEST (EditorCommands, AModeAlreadyReachedAppliesAtOnce)
{
    TorvelAudioProcessor processor;
    // Set before the editor exists, so the editor finds Vintage already chosen and has no change
    // to fade.
    processor.getParameters().getParameter (ParamIds::mode)->setValueNotifyingHost (1.0f);

    TorvelAudioProcessorEditor editor (processor);
    EditorTestAccess a { editor };

    // Opened in Vintage: no fade, the Vintage look from the first paint.
    EXPECT_FLOAT_EQ (a.modeAmount(), 1.0f);
    EXPECT_FLOAT_EQ (a.knobLookAndFeel().vintageAmount, 1.0f);
    EXPECT_EQ (a.modeButton().getButtonText(), "VINTAGE");
    EXPECT_TRUE (a.modBackground().isVisible());
}

TEST (EditorCommands, DeveloperPageArrowsStayWithinTheThreePages)
{
    EditorFixture f;
    auto& a = f.access;

    EXPECT_EQ (a.devPage(), 0);
    EXPECT_FALSE (a.devPrevButton().isEnabled());
    // A disabled button takes no clicks from a user, but a direct call gets past that, so this
    // checks that the handler itself stops at the first page.
    f.editor->buttonClicked (&a.devPrevButton());
    EXPECT_EQ (a.devPage(), 0);

    for (int i = 0; i < 3; ++i)
        f.editor->buttonClicked (&a.devNextButton());

    // Three clicks from page 0 would lead to page 3; the last one must have no effect.
    EXPECT_EQ (a.devPage(), 2);
    EXPECT_FALSE (a.devNextButton().isEnabled());
    EXPECT_TRUE (a.devPrevButton().isEnabled());
}

TEST (EditorCommands, ShortcutsButtonFlipsTheSetting)
{
    EditorFixture f;
    auto& a = f.access;
    // Read and not assumed, so the test holds for either default.
    const auto before = f.processor->areUiShortcutsEnabled();

    EXPECT_EQ (a.shortcutsButton().getToggleState(), before);
    f.editor->buttonClicked (&a.shortcutsButton());
    EXPECT_EQ (f.processor->areUiShortcutsEnabled(), ! before);
    EXPECT_EQ (a.shortcutsButton().getToggleState(), ! before);
}

TEST (EditorCommands, ClickedButtonsFlashExceptThePresetDisplay)
{
    EditorFixture f;
    auto& a = f.access;

    // The attachments' first updates at opening are no clicks, and the display never flashes.
    EXPECT_FALSE (a.buttonHighlight().isVisible());
    f.editor->buttonClicked (&a.presetDisplay());
    EXPECT_FALSE (a.buttonHighlight().isVisible());

    f.editor->buttonClicked (&a.kneeButton());
    EXPECT_TRUE (a.buttonHighlight().isVisible());
    // The highlight moves into the clicked button's parent. Bounds are relative to the parent, so
    // the comparison below means the same place only because both share one.
    EXPECT_EQ (a.buttonHighlight().getParentComponent(), &a.infoPanel());
    EXPECT_EQ (a.buttonHighlight().getBounds(), a.kneeButton().getBounds());
    // The flash has to end by itself; the next click then starts from a hidden highlight.
    EXPECT_TRUE (TestSupport::pumpMessagesUntil ([&] { return ! a.buttonHighlight().isVisible(); }, 3000));

    // The bypass button sits directly in the editor, so the highlight has to leave the info panel
    // again.
    f.editor->buttonClicked (&a.bypassButton());
    EXPECT_EQ (a.buttonHighlight().getParentComponent(), f.editor.get());
    EXPECT_EQ (a.buttonHighlight().getBounds(), a.bypassButton().getBounds());
}

TEST (EditorCommands, StateAndPresetCommandsActOnTheCurrentState)
{
    EditorFixture f;
    auto& a = f.access;
    ASSERT_TRUE (f.processor->isStateAActive());

    f.editor->handleCommandMessage (Editor::cmdToggleAB);
    EXPECT_FALSE (f.processor->isStateAActive());
    EXPECT_TRUE (a.stateBButton().isActive());
    EXPECT_FALSE (a.stateAButton().isActive());
    f.editor->handleCommandMessage (Editor::cmdToggleAB);
    EXPECT_TRUE (f.processor->isStateAActive());
    EXPECT_TRUE (a.stateAButton().isActive());

    // Copy: B takes A's settings.
    f.setRaw (ParamIds::inputGain, 6.0f);
    // A is active here, so the copy goes to B. The next command switches to B to read the gain,
    // and the one after returns to A.
    f.editor->handleCommandMessage (Editor::cmdCopyToOtherState);
    f.editor->handleCommandMessage (Editor::cmdToggleAB);
    EXPECT_FLOAT_EQ (f.rawValue (ParamIds::inputGain), 6.0f);
    f.editor->handleCommandMessage (Editor::cmdToggleAB);

    // The preset menu opens and closes.
    f.editor->handleCommandMessage (Editor::cmdOpenPresetMenu);
    EXPECT_NE (a.presetMenu(), nullptr);
    f.editor->handleCommandMessage (Editor::cmdOpenPresetMenu);
    EXPECT_EQ (a.presetMenu(), nullptr);

    // Next and previous act as the arrows do, flash included.
    ASSERT_GT (a.presetEntries().size(), 1u);
    // The first element of presetRef() changes with the chosen preset. With a single preset, next
    // would have nowhere else to go, hence the size check above.
    const auto first = a.presetRef()[0];
    f.editor->handleCommandMessage (Editor::cmdNextPreset);
    EXPECT_NE (a.presetRef()[0], first);
    EXPECT_EQ (a.buttonHighlight().getBounds(), a.nextPresetButton().getBounds());
    f.editor->handleCommandMessage (Editor::cmdPreviousPreset);
    EXPECT_EQ (a.presetRef()[0], first);
    EXPECT_EQ (a.buttonHighlight().getBounds(), a.prevPresetButton().getBounds());
}

TEST (EditorCommands, AClosingEditorIgnoresCommandsClicksAndParameterChanges)
{
    EditorFixture f;
    auto& a = f.access;
    juce::MemoryBlock before;
    f.processor->getStateInformation (before);

    // From here on the handlers have to return without acting, even when called directly as below.
    a.markClosing();

    for (int id = Editor::cmdToggleInfoPanel; id <= Editor::cmdPreviousPreset; ++id)
        f.editor->handleCommandMessage (id);

    f.editor->buttonClicked (&a.limiterButton());
    f.editor->buttonClicked (&a.panelToggleButton());

    juce::MemoryBlock after;
    f.processor->getStateInformation (after);
    EXPECT_EQ (before, after);
    EXPECT_FALSE (a.infoPanel().isVisible());
    EXPECT_EQ (a.presetMenu(), nullptr);
    EXPECT_FALSE (a.buttonHighlight().isVisible());

    // A host's change now raises nothing for the poll, and a poll does nothing.
    ASSERT_FALSE (a.pollPending());
    f.setRaw (ParamIds::bypass, 1.0f);
    EXPECT_FALSE (a.pollPending());
    // Called by hand although nothing is pending, to show that the poll checks for closing itself.
    // Bypass is on by now, so a poll that still worked would show the dimming.
    a.handleAsyncUpdate();
    EXPECT_FALSE (a.bypassDim().isVisible());
}
