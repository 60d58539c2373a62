/*
 * Steps the fade between the Classic and Vintage looks by hand and checks how far it has got.
 * switchMode sets the parameter and runs one poll, which starts the fade; tickModeFadeAt then
 * moves it to a chosen elapsed time, so no test waits on the real clock. The amount runs from 0
 * for Classic to 1 for Vintage and drives both the knobs' look and the caption colours.
 */
#include "EditorTestAccess.h"

#include "processor/ParameterIds.h"

#include <gtest/gtest.h>

namespace
{
    const juce::Colour classicCaption (0xff21833c), vintageCaption (0xfff2f0e9);
    // The timer interval tells a running fade from a finished one: a finished fade slows the timer
    // to one tick a minute.
    constexpr int fadeTickMs = 16, idleTickMs = 60000;

    juce::Colour textColourOf (juce::Label& label) { return label.findColour (juce::Label::textColourId); }

    /** An editor whose "MOD" change has reached it through one poll. */
    void switchMode (EditorFixture& f, float vintage)
    {
        f.setRaw (ParamIds::mode, vintage);
        f.access.handleAsyncUpdate();
    }
}

TEST (EditorModeFade, AChangeMidFadeRestartsFromTheCurrentAmount)
{
    EditorFixture f;
    auto& a = f.access;

    switchMode (f, 1.0f);
    EXPECT_EQ (a.modeTimerInterval(), fadeTickMs);
    EXPECT_TRUE (a.knobLookAndFeel().fadingToVintage);

    a.tickModeFadeAt (125);
    const auto halfWay = a.modeAmount();
    // Only a rough middle is required; the exact amount then serves as the reference for the turn
    // back.
    ASSERT_GT (halfWay, 0.3f);
    ASSERT_LT (halfWay, 0.7f);
    EXPECT_FLOAT_EQ (a.knobLookAndFeel().vintageAmount, halfWay);
    EXPECT_EQ (textColourOf (a.pushLabel()), classicCaption.interpolatedWith (vintageCaption, halfWay));

    // Back to Classic before Vintage was reached: the look turns round where it is, without a jump.
    switchMode (f, 0.0f);
    EXPECT_FLOAT_EQ (a.modeFadeFrom(), halfWay);
    EXPECT_FLOAT_EQ (a.modeFadeTo(), 0.0f);
    EXPECT_FLOAT_EQ (a.modeAmount(), halfWay);
    EXPECT_FALSE (a.knobLookAndFeel().fadingToVintage);
    EXPECT_EQ (a.modeTimerInterval(), fadeTickMs);

    a.tickModeFadeAt (125);
    // The way back takes the full 250 again, however short the distance: from 0.5, the amount is
    // about 0.25 at 125, not yet 0.
    EXPECT_NEAR (a.modeAmount(), halfWay / 2.0f, 0.05f);

    a.tickModeFadeAt (250);
    EXPECT_FLOAT_EQ (a.modeAmount(), 0.0f);
    EXPECT_EQ (a.modeTimerInterval(), idleTickMs);
    EXPECT_EQ (textColourOf (a.ratioLabel()), classicCaption);
}

TEST (EditorModeFade, AChangeToTheAmountAlreadyReachedAppliesAtOnce)
{
    EditorFixture f;
    auto& a = f.access;

    // Flipped there and back between two polls: the poll sees Classic, which is where the look is.
    f.setRaw (ParamIds::mode, 1.0f);
    f.setRaw (ParamIds::mode, 0.0f);
    a.handleAsyncUpdate();
    EXPECT_EQ (a.modeTimerInterval(), idleTickMs);
    EXPECT_FLOAT_EQ (a.modeAmount(), 0.0f);
    EXPECT_EQ (a.modeButton().getButtonText(), "CLASSIC");

    // Vintage reached, then Vintage again.
    switchMode (f, 1.0f);
    a.tickModeFadeAt (250);
    ASSERT_FLOAT_EQ (a.modeAmount(), 1.0f);
    f.setRaw (ParamIds::mode, 0.0f);
    f.setRaw (ParamIds::mode, 1.0f);
    a.handleAsyncUpdate();
    EXPECT_EQ (a.modeTimerInterval(), idleTickMs);
    EXPECT_FLOAT_EQ (a.knobLookAndFeel().vintageAmount, 1.0f);
    EXPECT_EQ (textColourOf (a.glowLabel()), vintageCaption);
}

TEST (EditorModeFade, ACaptionBeingEditedKeepsItsColourUntilTheModeIsSetAtOnce)
{
    EditorFixture f;
    auto& a = f.access;

    a.ratioLabel().showEditor();
    ASSERT_TRUE (a.ratioLabel().isBeingEdited());

    switchMode (f, 1.0f);
    a.tickModeFadeAt (125);
    a.tickModeFadeAt (250);
    EXPECT_EQ (textColourOf (a.ratioLabel()), classicCaption);
    EXPECT_EQ (textColourOf (a.pushLabel()), vintageCaption);
    EXPECT_EQ (textColourOf (a.glowLabel()), vintageCaption);
    // The THRESH caption has its own dark colour in Vintage and does not take the one the other
    // captions share.
    EXPECT_EQ (textColourOf (a.threshLabel()), juce::Colour (0xff1c1c1c));

    // Unlike the fade's ticks, this also recolours a caption that is being edited.
    a.setModeAmountNow (true);
    EXPECT_EQ (textColourOf (a.ratioLabel()), vintageCaption);
    // Passing true discards the text in the open editor.
    a.ratioLabel().hideEditor (true);
}
