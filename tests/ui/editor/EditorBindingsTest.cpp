/*
 * Checks that editor controls and processor parameters follow each other. A value is first set on
 * the parameter and read from the control, then set on the control and read from the parameter, so
 * a binding that works one way only is caught. The sidechain high-pass control gets mouse events
 * built by hand, and its gestures are counted. The last test sets a parameter before the editor
 * exists, to check what it shows on opening.
 */
#include "EditorTestAccess.h"

#include "processor/ParameterIds.h"

#include <gtest/gtest.h>

namespace
{
    // Builds an event at the component's centre that can be handed straight to its mouse handlers,
    // so the test needs neither a window nor a real pointer.
    juce::MouseEvent eventOn (juce::Component& component, int clicks = 1)
    {
        const auto centre = component.getLocalBounds().getCentre().toFloat();
        const auto now = juce::Time::getCurrentTime();
        return { juce::Desktop::getInstance().getMainMouseSource(), centre, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                 &component, &component, now, centre, now, clicks, false };
    }

    // A positive vertical delta means up; the test below takes one such event as one notch.
    juce::MouseWheelDetails wheelUp() { return { 0.0f, 0.5f, false, false, false }; }
}

TEST (EditorBindings, EveryControlFollowsItsOwnParameterBothWays)
{
    EditorFixture f;
    auto& a = f.access;

    // Two values per parameter, each far from the default and from the other, so that a control
    // bound to the wrong parameter cannot show the right one.
    const struct { const char* id; InteractiveSlider& slider; double first, second; } sliders[] = {
        { ParamIds::inputGain, a.inputKnob(), 6.0, -12.0 },
        { ParamIds::outputGain, a.outputKnob(), -3.0, 9.0 },
        { ParamIds::attack, a.attackKnob(), 10.0, 40.0 },
        { ParamIds::release, a.releaseKnob(), 300.0, 900.0 },
        { ParamIds::threshold, a.thresholdFader(), -20.0, -35.0 },
        { ParamIds::ratio, a.ratioFader(), 5.0, 1.0 },
        { ParamIds::evenSaturation, a.pushFader(), 30.0, 55.0 },
        { ParamIds::oddSaturation, a.glowFader(), 70.0, 15.0 },
        { ParamIds::releaseShape, a.dcKnob(), 0.3, 0.8 },
        { ParamIds::mix, a.mixKnob(), 0.6, 0.2 },
    };

    for (const auto& row : sliders)
    {
        f.setRaw (row.id, (float) row.first);
        EXPECT_NEAR (row.slider.getValue(), row.first, 1e-3) << row.id;
        // The synchronous notification runs the slider's listeners before setValue() returns, so
        // the parameter can be read on the next line.
        row.slider.setValue (row.second, juce::sendNotificationSync);
        EXPECT_NEAR (f.rawValue (row.id), row.second, 1e-3) << row.id;
    }

    const struct { const char* id; juce::Button& button; } buttons[] = {
        { ParamIds::bypass, a.bypassButton() },
        { ParamIds::dualMono, a.channelModeButton() },
        { ParamIds::sidechainLpf, a.scLpfButton() },
        { ParamIds::kneeType, a.kneeButton() },
        { ParamIds::inputTrafo, a.trafoInButton() },
        { ParamIds::outputTrafo, a.trafoOutButton() },
    };

    for (const auto& row : buttons)
    {
        // Flipping whatever value is there makes the check independent of the defaults, and the
        // button then brings the parameter back to where it began.
        const auto before = f.rawValue (row.id) > 0.5f;
        f.setRaw (row.id, before ? 0.0f : 1.0f);
        EXPECT_EQ (row.button.getToggleState(), ! before) << row.id;
        row.button.setToggleState (before, juce::sendNotificationSync);
        EXPECT_EQ (f.rawValue (row.id) > 0.5f, before) << row.id;
    }

    // The hidden "SC LPF" switch keeps its parameter although nobody can see it.
    EXPECT_FALSE (a.scLpfButton().isShowing());
}

TEST (EditorBindings, TheSidechainHighPassWorksInHertzOverTheParametersIndex)
{
    EditorFixture f;
    auto& control = f.access.scHpfControl();
    GestureCounter gestures (f.parameter (ParamIds::sidechainHpf));

    // Index i above 0 is i + 9 Hz; one notch up is 1 Hz more, and off steps up from 10 Hz.
    const struct { float index; float afterNotchUp; } cases[] = {
        { 11.0f, 12.0f },      // 20 Hz -> 21 Hz
        { 0.0f, 2.0f },        // off -> 11 Hz
        { 241.0f, 241.0f },    // 250 Hz stays at the top
        { 1.0f, 2.0f },        // 10 Hz -> 11 Hz
    };

    for (const auto& c : cases)
    {
        f.setRaw (ParamIds::sidechainHpf, c.index);
        // The handler is called directly, so the parameter has its new value when the call
        // returns.
        control.mouseWheelMove (eventOn (control), wheelUp());
        EXPECT_FLOAT_EQ (f.rawValue (ParamIds::sidechainHpf), c.afterNotchUp) << c.index;
    }

    // The last case left the index at 2, so reaching 0, which is off, is a real change.
    control.mouseDoubleClick (eventOn (control, 2));
    EXPECT_FLOAT_EQ (f.rawValue (ParamIds::sidechainHpf), 0.0f);

    // Four wheel notches and one double-click make five gestures. The notch at the top counts too
    // although the value stays at 241, and setRaw() adds none.
    EXPECT_EQ (gestures.begins, 5);
    EXPECT_EQ (gestures.ends, 5);
}

TEST (EditorBindings, AnEditorOpenedWhileBypassedIsDimmed)
{
    TorvelAudioProcessor processor;
    // Bypass is on before the editor is built, so no later change can tell the editor about it: it
    // has to read the state itself.
    processor.getParameters().getParameter (ParamIds::bypass)->setValueNotifyingHost (1.0f);

    TorvelAudioProcessorEditor editor (processor);
    EditorTestAccess a { editor };
    EXPECT_TRUE (a.bypassButton().getToggleState());
    // The dimming need not be complete when the constructor returns, so the message loop runs
    // until the overlay is nearly at its full strength.
    EXPECT_TRUE (TestSupport::pumpMessagesUntil ([&] { return a.bypassDim().isVisible() && a.bypassDim().getAlpha() >= 0.79f; }));
}
