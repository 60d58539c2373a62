/*
 * Pins down what a freshly built editor shows before anyone touches it: bounds, parents, image
 * properties, texts, fonts and the state taken over from the processor. The first three tests use
 * EditorFixture and reach the controls through its access object. The last two build the processor
 * and the editor by hand, because the processor has to be set up before the editor is constructed
 * from it.
 */
#include "EditorTestAccess.h"

#include "processor/ParameterIds.h"
#include "ui/editor/DevPanelKnobs.h"
#include "ui/toolkit/Fonts.h"

#include <gtest/gtest.h>

TEST (EditorLayout, OpensAtItsFixedSizeWithEveryControlWhereTheLayoutPutsIt)
{
    EditorFixture f;
    auto& a = f.access;

    EXPECT_EQ (f.editor->getWidth(), 832);
    EXPECT_EQ (f.editor->getHeight(), 480);
    EXPECT_FALSE (f.editor->isResizable());

    // Bounds are relative to each control's own parent, so the rows mix coordinate systems. The
    // mode button at 48, 24 lies in the info panel, which itself starts at 392, 72, and so appears
    // at 440, 96 in the editor. The bypass dim starts at y = 64 and is 416 high, which reaches the
    // bottom edge at 480 and leaves the top bar with the preset and bypass buttons undimmed.
    const struct { juce::Component& component; juce::Rectangle<int> bounds; } table[] = {
        { a.prevPresetButton(), { 172, 15, 34, 34 } },
        { a.bypassButton(), { 734, 15, 50, 34 } },
        { a.panelToggleButton(), { 688, 15, 34, 34 } },
        { a.stateBButton(), { 642, 15, 34, 34 } },
        { a.stateAButton(), { 608, 15, 34, 34 } },
        { a.nextPresetButton(), { 562, 15, 34, 34 } },
        { a.presetDisplay(), { 206, 15, 356, 34 } },
        { a.inputKnob(), { 48, 128, 112, 112 } },
        { a.outputKnob(), { 48, 288, 112, 112 } },
        { a.attackKnob(), { 176, 128, 112, 112 } },
        { a.releaseKnob(), { 176, 288, 112, 112 } },
        { a.thresholdFader(), { 304, 104, 80, 328 } },
        { a.ratioFader(), { 424, 176, 48, 256 } },
        { a.pushFader(), { 488, 176, 48, 256 } },
        { a.glowFader(), { 552, 176, 48, 256 } },
        { a.threshLabel(), { 296, 402, 96, 32 } },
        { a.ratioLabel(), { 416, 408, 64, 24 } },
        { a.pushLabel(), { 480, 408, 64, 24 } },
        { a.glowLabel(), { 544, 408, 64, 24 } },
        { a.grMeter(), { 648, 128, 48, 272 } },
        { a.peakMeter(), { 728, 128, 48, 272 } },
        { a.bypassDim(), { 0, 64, 832, 416 } },
        { a.modBackground(), { 0, 0, 832, 480 } },
        { a.logoHitArea(), { 32, 0, 128, 64 } },
        { a.infoPanel(), { 392, 72, 432, 240 } },
        { a.devPanel(), { 240, 72, 576, 328 } },
        { a.helpPanel(), { 8, 72, 240, 288 } },
        { a.modeButton(), { 48, 24, 128, 32 } },
        { a.channelModeButton(), { 48, 64, 128, 32 } },
        { a.limiterButton(), { 48, 104, 128, 32 } },
        { a.kneeButton(), { 48, 144, 128, 32 } },
        { a.scHpfControl(), { 48, 184, 128, 32 } },
        { a.trafoInButton(), { 256, 24, 128, 32 } },
        { a.trafoOutButton(), { 256, 64, 128, 32 } },
        { a.versionLabel(), { 224, 200, 192, 32 } },
        { a.dcKnob(), { 240, 112, 64, 64 } },
        { a.dcLabel(), { 240, 184, 64, 16 } },
        { a.mixKnob(), { 336, 112, 64, 64 } },
        { a.mixLabel(), { 336, 184, 64, 16 } },
        { a.scLpfButton(), { 0, 0, 0, 0 } },
        { a.manualButton(), { 56, 152, 128, 32 } },
        { a.websiteButton(), { 56, 192, 128, 32 } },
        { a.shortcutsButton(), { 56, 232, 128, 32 } },
        { a.devPageTitle(), { 16, 8, 256, 16 } },
        { a.devPrevButton(), { 488, 6, 32, 25 } },
        { a.devNextButton(), { 528, 6, 32, 25 } },
        { a.devV3Button(), { 16, 229, 64, 25 } },
        { a.devShapeButton(), { 456, 229, 64, 25 } },
    };

    // EXPECT rather than ASSERT, so that one run lists every misplaced control and not just the
    // first.
    for (const auto& row : table)
        EXPECT_EQ (row.component.getBounds(), row.bounds) << row.component.getName() << " at " << row.bounds.toString();

    // The developer grid: six columns 88 apart, three rows 92 apart, each caption 72 below its knob.
    const auto& knobs = DevPanelKnobs::all();

    for (int i = 0; i < DevPanelKnobs::numKnobs; ++i)
    {
        // A knob in column 5 and row 2 lands at x = 16 + 440 = 456 and y = 36 + 184 = 220, with
        // its caption at y = 292.
        const auto x = 16 + 88 * knobs[(size_t) i].column, y = 36 + 92 * knobs[(size_t) i].row;
        EXPECT_EQ (a.devSlider (i).getBounds(), juce::Rectangle<int> (x, y, 64, 64)) << knobs[(size_t) i].tuningId;
        EXPECT_EQ (a.devCaption (i).getBounds(), juce::Rectangle<int> (x, y + 72, 64, 16)) << knobs[(size_t) i].tuningId;
    }

    // Parents: the switches live in the info panel, the links in the help panel.
    EXPECT_EQ (a.modeButton().getParentComponent(), &a.infoPanel());
    EXPECT_EQ (a.dcKnob().getParentComponent(), &a.infoPanel());
    // This button has empty bounds in the table above and so takes up no room, but it is still a
    // child of the panel.
    EXPECT_EQ (a.scLpfButton().getParentComponent(), &a.infoPanel());
    EXPECT_EQ (a.shortcutsButton().getParentComponent(), &a.helpPanel());
    EXPECT_EQ (a.devSlider (0).getParentComponent(), &a.devPanel());
}

TEST (EditorLayout, ControlsCarryTheirImagesCaptionsAndTexts)
{
    EditorFixture f;
    auto& a = f.access;

    // Developer slider 3 stands in for the whole grid here; the image properties of the other
    // developer sliders are not checked.
    const struct { juce::Component& control; const char* knobType; const char* vintageAsset; } images[] = {
        { a.inputKnob(), "green", "knob" }, { a.outputKnob(), "green", "knob" },
        { a.attackKnob(), "black", "" }, { a.releaseKnob(), "black", "" },
        { a.thresholdFader(), "sliderBlack", "" }, { a.ratioFader(), "sliderGreen", "slider" },
        { a.pushFader(), "sliderGreen", "slider" }, { a.glowFader(), "sliderGreen", "slider" },
        { a.dcKnob(), "smallBlack", "" }, { a.mixKnob(), "smallBlack", "" }, { a.devSlider (3), "black", "" },
    };

    for (const auto& row : images)
    {
        EXPECT_EQ (row.control.getProperties()["knob_type"].toString(), row.knobType);
        EXPECT_EQ (row.control.getProperties()["vintage_asset"].toString(), row.vintageAsset);
    }

    EXPECT_EQ (a.thresholdFader().getComponentID(), "threshold");
    EXPECT_EQ (a.ratioFader().getComponentID(), "ratio");
    // The IDs of these two faders are "even" and "odd" while their captions read PUSH and GLOW.
    // Code that finds a fader by its ID has to use the ID, not the caption.
    EXPECT_EQ (a.pushFader().getComponentID(), "even");
    EXPECT_EQ (a.glowFader().getComponentID(), "odd");

    EXPECT_EQ (a.ratioLabel().getText(), "RATIO");
    EXPECT_EQ (a.threshLabel().getText(), "THRESH");
    EXPECT_EQ (a.pushLabel().getText(), "PUSH");
    EXPECT_EQ (a.glowLabel().getText(), "GLOW");
    EXPECT_EQ (a.versionLabel().getText(), "Torvel v1.5.0");
    EXPECT_EQ (a.presetDisplay().getButtonText(), " Default ");
    EXPECT_EQ (a.limiterButton().getButtonText(), "SAFE");
    // The index goes with the text: 0 is OFF, 1 is SAFE and 2 is AGGRO. Both have to change
    // together.
    EXPECT_EQ ((int) a.limiterButton().getProperties()["modeIndex"], 1);
    EXPECT_EQ (a.modeButton().getButtonText(), "CLASSIC");
    EXPECT_EQ (a.channelModeButton().getButtonText(), "STEREO");
    EXPECT_EQ (a.kneeButton().getButtonText(), "SOFT KNEE");
    EXPECT_EQ (a.kneeButton().getProperties()["role"].toString(), "knee");
    EXPECT_EQ (a.limiterButton().getProperties()["role"].toString(), "clip");
    EXPECT_EQ (a.shortcutsButton().getProperties()["role"].toString(), "shortcut");

    // The editor's own value texts, not the host's.
    EXPECT_EQ (a.attackKnob().getTextFromValue (25.0), "25.0ms");
    EXPECT_EQ (a.releaseKnob().getTextFromValue (100.0), "100ms");
    // The ratio fader's value is a step number, not a ratio: step 0 reads "1.5:1", step 7 reads
    // "SMASH", and the text "4:1" parses back to step 2.
    EXPECT_EQ (a.ratioFader().getTextFromValue (7.0), "SMASH");
    // 42.5 must not be shown as 43%.
    EXPECT_EQ (a.pushFader().getTextFromValue (42.5), "42%");
    // The mix value is a fraction but its text is a percentage, so 0.25 is multiplied by 100 for
    // display and a typed "50" is divided by 100 again, with or without a percent sign being
    // typed.
    EXPECT_EQ (a.mixKnob().getTextFromValue (0.25), "25%");
    EXPECT_DOUBLE_EQ (a.mixKnob().getValueFromText ("50"), 0.5);
    EXPECT_DOUBLE_EQ (a.ratioFader().getValueFromText ("4:1"), 2.0);
    // With two decimals this value would print as "-0.00"; the text has to drop the sign of a
    // value that rounds to zero.
    EXPECT_EQ (a.inputKnob().getTextFromValue (-0.001), "0.00");
}

TEST (EditorLayout, EveryTextIsSetInItsEmbeddedFont)
{
    EditorFixture f;
    auto& a = f.access;
    // Turning both fonts into text makes a failure readable. It also limits the comparison to
    // typeface name, style and height, so a difference in kerning, for instance, would go
    // unnoticed.
    const auto describe = [] (const juce::Font& font)
    {
        return font.getTypefaceName() + " " + font.getTypefaceStyle() + " " + juce::String (font.getHeight());
    };

    // The expected fonts come from the font helpers themselves. The table therefore fixes which
    // helper and which height each text uses, not what the helpers load.
    const struct { juce::String what; juce::Font font; juce::Font expected; } fonts[] = {
        { "display", a.presetDisplay().getFont(), makeMontserratFont (17.0f) },
        { "<", a.prevPresetButton().getFont(), makeMontserratFont (18.0f) },
        { ">", a.nextPresetButton().getFont(), makeMontserratFont (18.0f) },
        { "A", a.stateAButton().getFont(), makeMontserratFont (18.0f) },
        { "B", a.stateBButton().getFont(), makeMontserratFont (18.0f) },
        { "+", a.panelToggleButton().getFont(), makeMontserratFont (23.0f) },
        { "BYP", a.bypassButton().getFont(), makeMontserratFont (18.0f) },
        { "mode", a.modeButton().getFont(), makeMontserratFont (15.0f) },
        { "channel", a.channelModeButton().getFont(), makeMontserratFont (15.0f) },
        { "limiter", a.limiterButton().getFont(), makeMontserratFont (15.0f) },
        { "knee", a.kneeButton().getFont(), makeMontserratFont (15.0f) },
        { "trafo out", a.trafoOutButton().getFont(), makeMontserratFont (15.0f) },
        { "shortcuts", a.shortcutsButton().getFont(), makeMontserratFont (15.0f) },
        { "dev <", a.devPrevButton().getFont(), makeMontserratFont (16.0f) },
        { "v3", a.devV3Button().getFont(), makeMontserratFont (15.0f) },
        { "RATIO", a.ratioLabel().getFont(), makeMontserratBoldFont (18.0f) },
        { "THRESH", a.threshLabel().getFont(), makeJostFont (26.0f) },
        { "GLOW", a.glowLabel().getFont(), makeMontserratBoldFont (18.0f) },
        { "dc", a.dcLabel().getFont(), makeMontserratFont (15.0f) },
        { "version", a.versionLabel().getFont(), makeMontserratBoldFont (16.0f) },
        { "dev title", a.devPageTitle().getFont(), makeMontserratBoldFont (15.0f) },
        { "dev caption", a.devCaption (7).getFont(), makeMontserratFont (15.0f) },
    };

    for (const auto& row : fonts)
        EXPECT_EQ (describe (row.font), describe (row.expected)) << row.what;

    EXPECT_EQ (a.versionLabel().findColour (juce::Label::textColourId), juce::Colour (0xff21833c));
    EXPECT_EQ (a.devPageTitle().getJustificationType(), juce::Justification (juce::Justification::centredLeft));
}

TEST (EditorLayout, StartsFromTheStoredPanelSettingAndTheCurrentState)
{
    // The processor outlives both editors, so it is the only place where the panel setting and the
    // current state can survive between them.
    TorvelAudioProcessor processor;
    processor.setInfoPanelVisible (true);
    processor.selectStateB();

    {
        // The inner block destroys this editor before the setting is changed, so the second editor
        // can learn the new value only when it is constructed.
        TorvelAudioProcessorEditor editor (processor);
        EditorTestAccess a { editor };
        EXPECT_TRUE (a.infoPanel().isVisible());
        EXPECT_EQ (a.panelToggleButton().getButtonText(), "-");
        EXPECT_TRUE (a.stateBButton().isActive());
        EXPECT_FALSE (a.stateAButton().isActive());
        // Restoring the info panel must not bring the other two panels with it.
        EXPECT_FALSE (a.devPanel().isVisible());
        EXPECT_FALSE (a.helpPanel().isVisible());
    }

    processor.setInfoPanelVisible (false);
    TorvelAudioProcessorEditor editor (processor);
    EditorTestAccess a { editor };
    EXPECT_FALSE (a.infoPanel().isVisible());
    EXPECT_EQ (a.panelToggleButton().getButtonText(), "+");
}

TEST (EditorLayout, AMonoLayoutDisablesTheChannelModeButton)
{
    TorvelAudioProcessor processor;
    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add (juce::AudioChannelSet::mono());
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    // A processor may refuse a layout. Without this ASSERT the checks below could run on a stereo
    // processor and fail for a misleading reason.
    ASSERT_TRUE (processor.setBusesLayout (mono));
    // Dual mono is switched on deliberately. On a stereo layout the button would read "DUAL MONO",
    // so the plain "MONO" below shows that the layout takes precedence over the parameter.
    processor.getParameters().getParameter (ParamIds::dualMono)->setValueNotifyingHost (1.0f);

    TorvelAudioProcessorEditor editor (processor);
    EditorTestAccess a { editor };
    EXPECT_FALSE (a.channelModeButton().isEnabled());
    EXPECT_EQ (a.channelModeButton().getButtonText(), "MONO");
}
