/*
 * Feeds text, mouse drags, wheel notches and presses to sliders, then checks the value, the
 * gestures reported to the host and the value text on screen. The text tests need no window, while
 * the paint and input tests show the slider in a real one and send real X events, so they must
 * wait until it is ready. Input takes effect through the window, but the fades and holds are
 * stepped with tick and advance, which lets a check land a single millisecond before a hold ends.
 * Drag and wheel tests read results from the rig's host recorders, and caption tests read the
 * label's text and alpha.
 */
#include "SliderRig.h"

#include "support/MessagePump.h"
#include "support/Snapshot.h"
#include "support/TestWindow.h"
#include "support/XInput.h"

#include <gtest/gtest.h>

using namespace TestSupport;

namespace
{
    juce::Point<int> screenPoint (juce::Component& c, int x, int y) { return TestWindow::screenPointOf (c, { x, y }); }
}

TEST (InteractiveSliderText, FallbackReaderAndFormatter)
{
    InteractiveSlider slider;
    slider.setRange (-30.0, 30.0);
    // Rejected text gives back the current value, so 5.0 in the table below means "not accepted".
    // No accepted row expects 5.0, which keeps the two outcomes apart.
    slider.setValue (5.0, juce::dontSendNotification);

    // Extra decimals are cut toward zero, not rounded: 3.999 reads as 3.99 and -3.456 as -3.45. A
    // number outside the range is clamped to its nearer end, while malformed text is refused as a
    // whole, even if it starts with digits.
    const struct { const char* text; double expected; } reads[] = {
        { "1,5", 1.5 }, { "1.5", 1.5 }, { "-3.456", -3.45 }, { "3.999", 3.99 }, { "+7", 7.0 }, { "  8  ", 8.0 },
        { ".5", 0.5 }, { "-0", 0.0 },
        { "1.2.3", 5.0 }, { "1,5.0", 5.0 }, { "12dB", 5.0 }, { "", 5.0 }, { "   ", 5.0 }, { "+", 5.0 },
        { "1e3", 5.0 }, { "nan", 5.0 }, { "inf", 5.0 }, { "--2", 5.0 }, { "2-", 5.0 },
        { "75", 30.0 }, { "-1000", -30.0 },
    };

    // Reading a text does not set the slider, so the fallback is still 5.0 after rows such as
    // "75".
    for (const auto& r : reads)
        EXPECT_DOUBLE_EQ (slider.getValueFromText (r.text), r.expected) << '"' << r.text << '"';

    // Unlike the reader, the formatter rounds: -0.001 becomes zero and loses its sign, whereas
    // -0.005 rounds away from zero and keeps it.
    EXPECT_EQ (slider.getTextFromValue (-0.001), "0.00");
    EXPECT_EQ (slider.getTextFromValue (-0.005), "-0.01");
    EXPECT_EQ (slider.getTextFromValue (12.5), "12.50");
}

TEST (InteractiveSliderText, OwnerFunctionsReplaceTheFallbackAndStayInRange)
{
    InteractiveSlider slider;
    slider.setRange (0.0, 1.0);
    slider.setValue (0.25, juce::dontSendNotification);

    // Outside the 0..1 range, so a parser that was never called cannot pass for one that was
    // handed the current value.
    double seenCurrent = -1.0;
    juce::String seenText;
    slider.valueFormatter = [] (double v) { return juce::String (juce::roundToInt (v * 100.0)) + "%"; };
    slider.valueParser = [&] (const juce::String& text, double current)
    {
        seenText = text;
        seenCurrent = current;
        return text.getDoubleValue() / 100.0;
    };

    EXPECT_EQ (slider.getTextFromValue (0.42), "42%");
    // The parser gets the text already trimmed, "50", and its 50 / 100 = 0.5 is within range.
    EXPECT_DOUBLE_EQ (slider.getValueFromText ("  50 "), 0.5);
    EXPECT_EQ (seenText, "50");
    EXPECT_DOUBLE_EQ (seenCurrent, 0.25);
    // The parser answers 2.5, and the slider clamps that to 1.0, so an owner's parser need not
    // know the range.
    EXPECT_DOUBLE_EQ (slider.getValueFromText ("250"), 1.0);
    // An empty text never reaches the parser.
    seenText = "untouched";
    EXPECT_DOUBLE_EQ (slider.getValueFromText (" "), 0.25);
    EXPECT_EQ (seenText, "untouched");

    // A parser that hands back a non-finite number keeps the value.
    for (auto bad : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                      -std::numeric_limits<double>::infinity() })
    {
        // Finiteness has to be tested before clamping: clamped first, positive infinity would
        // become 1.0 instead of leaving 0.25.
        slider.valueParser = [bad] (const juce::String&, double) { return bad; };
        EXPECT_DOUBLE_EQ (slider.getValueFromText ("x"), 0.25);
    }
}

TEST (InteractiveSliderPaint, OwnValueTextShowsOnPressAndFadesAfterTheHold)
{
    // The slider's body drawn in transparent colours, so only the value text leaves pixels.
    SteppedSlider slider;
    slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    for (auto id : { juce::Slider::rotarySliderFillColourId, juce::Slider::rotarySliderOutlineColourId, juce::Slider::thumbColourId })
        slider.setColour (id, juce::Colours::transparentBlack);
    // Opaque white makes the strongest alpha in the picture equal to the opacity of the text.
    slider.setColour (juce::Slider::textBoxTextColourId, juce::Colours::white);
    slider.setRange (-30.0, 30.0);
    slider.setSize (112, 112);

    // Takes the maximum rather than an average, because glyph edges are antialiased and most of
    // the picture is empty; a fully covered pixel inside a stroke carries the text's true opacity.
    const auto textAlpha = [&slider]
    {
        const auto image = snapshot (slider);
        int maxAlpha = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                maxAlpha = juce::jmax (maxAlpha, (int) image.getPixelAt (x, y).getAlpha());
        return maxAlpha;
    };

    EXPECT_EQ (textAlpha(), 0);

    TestWindow window (slider);
    ASSERT_TRUE (window.waitUntilReady());
    ASSERT_TRUE (XInput::moveTo (TestWindow::screenCentreOf (slider)));
    ASSERT_TRUE (XInput::press());
    EXPECT_EQ (textAlpha(), 255);
    ASSERT_TRUE (XInput::release());
    EXPECT_EQ (textAlpha(), 255);

    // The 2.5 s hold ends with this tick; the fade then runs over 500 ms of the wall clock.
    slider.tick();
    EXPECT_EQ (textAlpha(), 255);
    slider.advance (250);
    // Halfway through the fade: 255 x (1 - 250 / 500) = 127.5, with a little room for rounding.
    EXPECT_NEAR (textAlpha(), 128, 3);
    slider.advance (250);
    EXPECT_EQ (textAlpha(), 0);
}

TEST (InteractiveSliderPaint, NegativeZeroFromTheFormatterPaintsAsZero)
{
    // Builds a new slider and window for each text, so the pictures can differ only by what the
    // formatter returned.
    const auto paintWith = [] (const char* text)
    {
        InteractiveSlider slider;
        slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
        for (auto id : { juce::Slider::rotarySliderFillColourId, juce::Slider::rotarySliderOutlineColourId, juce::Slider::thumbColourId })
            slider.setColour (id, juce::Colours::transparentBlack);
        slider.setSize (112, 112);
        slider.valueFormatter = [text] (double) { return juce::String (text); };

        // A press shows the value text; painted headless afterwards.
        TestWindow window (slider);
        // EXPECT rather than ASSERT, since a fatal assertion can only be used in a function
        // returning void and this lambda returns an image.
        EXPECT_TRUE (window.waitUntilReady());
        EXPECT_TRUE (XInput::moveTo (TestWindow::screenCentreOf (slider)));
        EXPECT_TRUE (XInput::click());
        return snapshot (slider);
    };

    const auto negative = paintWith ("-0.00");
    const auto zero = paintWith ("0.00");
    const auto other = paintWith ("1.00");

    EXPECT_TRUE (imagesEqual (negative, zero));
    // Guards the check above: if no text were painted at all, all three pictures would match and
    // the first comparison would prove nothing.
    EXPECT_FALSE (imagesEqual (zero, other));
}

//==============================================================================
class InteractiveSliderInput : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body, so no input is sent without a display or
        // before the window is ready.
        ASSERT_TRUE (XInput::isAvailable());
        ASSERT_TRUE (window.waitUntilReady());
    }

    // Declared before the window that shows it, so it is built first and destroyed last.
    SliderRig rig;
    TestWindow window { rig };
};

TEST_F (InteractiveSliderInput, DragCoversTheRangeOverItsDistanceInOneGesture)
{
    // Knob range 60 dB from 0: (pixels dragged up) / (distance) x 60.
    const struct { bool shift; float sensitivity; int pixelsUp; float expected; } cases[] = {
        { false, 1.0f, 100, 12.0f },     // 500 pixels for the range
        { true, 1.0f, 200, 3.0f },       // 4000 with Shift
        { false, 0.5f, 50, 12.0f },      // 250
        { true, 0.5f, 100, 3.0f },       // 2000
        { false, 10.0f, 100, 2.4f },     // stored as 5: 2500
        { false, 0.01f, 10, 12.0f },     // stored as 0.1: 50
        { false, 1.0f, -100, -12.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.shift ? "shift " : "") + juce::String (c.sensitivity) + " x " + juce::String (c.pixelsUp));
        // Starting from 0 makes the expected value equal to the change: 100 / 500 x 60 = 12, or
        // 200 / 4000 x 60 = 3 with Shift.
        rig.setKnobValue (0.0f);
        rig.knob.setDragSensitivity (c.sensitivity);

        const auto from = TestWindow::screenCentreOf (rig.knob);
        if (c.shift)
            ASSERT_TRUE (XInput::keyDown ("shift"));
        // Screen y grows downwards, so subtracting drags up and raises the value; the case with
        // -100 drags down.
        ASSERT_TRUE (XInput::drag (from, from - juce::Point<int> (0, c.pixelsUp), 8));
        if (c.shift)
            ASSERT_TRUE (XInput::keyUp ("shift"));

        EXPECT_NEAR (rig.knobValue(), c.expected, 0.01f);
        EXPECT_EQ (rig.knobHost.begins, 1);
        EXPECT_EQ (rig.knobHost.ends, 1);
        // How many changes arrive depends on the mouse moves delivered, so only the begin and end
        // are counted exactly.
        EXPECT_GT (rig.knobHost.changes, 0);
        EXPECT_EQ (rig.knobHost.changesOutsideGesture, 0);
        EXPECT_EQ (rig.knobHost.nestedBegins, 0);
    }
}

TEST_F (InteractiveSliderInput, FaderDragsOverTheSameDistanceWithoutJumpingToTheMouse)
{
    // Pressed off the cap, the fader keeps its value until it moves: 50 dB over 500 pixels.
    const auto from = screenPoint (rig.fader, 40, 60);
    ASSERT_TRUE (XInput::drag (from, from + juce::Point<int> (0, 50), 5));

    // Down 50 pixels is 50 / 500 x 50 = 5 dB, from -10 to -15. A jump to the pointer would have
    // added its own offset.
    EXPECT_NEAR (rig.faderValue(), -15.0f, 0.01f);
    EXPECT_EQ (rig.faderHost.begins, 1);
    EXPECT_EQ (rig.faderHost.ends, 1);
    EXPECT_EQ (rig.faderHost.changesOutsideGesture, 0);
}

TEST_F (InteractiveSliderInput, WheelStepsTheKnobInOneGesturePerNotch)
{
    ASSERT_TRUE (XInput::moveTo (TestWindow::screenCentreOf (rig.knob)));
    // X reports wheel notches as buttons: 4 is up, 5 is down.
    ASSERT_TRUE (XInput::click (4, 3));
    // Waits on the ends, the last part of each gesture, so that all three notches are complete
    // before anything is counted.
    ASSERT_TRUE (pumpMessagesUntil ([this] { return rig.knobHost.ends == 3; }));

    EXPECT_GT (rig.knobValue(), 0.0f);
    EXPECT_EQ (rig.knobHost.begins, 3);
    EXPECT_EQ (rig.knobHost.changesOutsideGesture, 0);

    const auto raised = rig.knobValue();
    ASSERT_TRUE (XInput::click (5, 1));
    ASSERT_TRUE (pumpMessagesUntil ([this] { return rig.knobHost.ends == 4; }));
    EXPECT_LT (rig.knobValue(), raised);
}

//==============================================================================
TEST_F (InteractiveSliderInput, CaptionCrossFadesToTheValueAndHoldsWhileTheMouseIsDown)
{
    auto& fader = rig.fader;
    auto& caption = rig.caption;
    ASSERT_TRUE (XInput::moveTo (TestWindow::screenCentreOf (fader)));
    ASSERT_TRUE (XInput::press());

    // Caption out over 50 ms, then the value in over 50 ms.
    EXPECT_EQ (caption.getText(), "THRESH");
    fader.advance (25);
    EXPECT_NEAR (caption.getAlpha(), 0.5f, 0.02f);
    // The text is swapped at the moment the alpha reaches 0, so the change itself is never seen.
    fader.advance (25);
    EXPECT_EQ (caption.getText(), "-10.00");
    EXPECT_FLOAT_EQ (caption.getAlpha(), 0.0f);
    fader.advance (50);
    EXPECT_FLOAT_EQ (caption.getAlpha(), 1.0f);

    // Held for ten seconds, the value stays.
    fader.advance (10000);
    fader.advance (10000);
    EXPECT_EQ (caption.getText(), "-10.00");
    EXPECT_FLOAT_EQ (caption.getAlpha(), 1.0f);

    // Released: the value holds 2.5 s, then fades out and the caption fades back in.
    ASSERT_TRUE (XInput::release());
    fader.advance (2499);
    EXPECT_EQ (caption.getText(), "-10.00");
    EXPECT_FLOAT_EQ (caption.getAlpha(), 1.0f);
    // Completes the 2500 ms, which ends the hold; the fade-out then takes the next 50 ms and the
    // caption's return another 50.
    fader.advance (1);
    fader.advance (50);
    EXPECT_EQ (caption.getText(), "THRESH");
    EXPECT_FLOAT_EQ (caption.getAlpha(), 0.0f);
    fader.advance (50);
    EXPECT_EQ (caption.getText(), "THRESH");
    EXPECT_FLOAT_EQ (caption.getAlpha(), 1.0f);
}

TEST_F (InteractiveSliderInput, CaptionFollowsTheDraggedValue)
{
    auto& fader = rig.fader;
    const auto from = TestWindow::screenCentreOf (fader);
    ASSERT_TRUE (XInput::moveTo (from));
    ASSERT_TRUE (XInput::press());
    // These two steps finish both fades, so the value is already showing when the drag starts.
    fader.advance (50);
    fader.advance (50);

    ASSERT_TRUE (XInput::moveTo (from + juce::Point<int> (0, 50)));
    // No tick is needed between the move and this check: the shown text follows the value
    // directly.
    EXPECT_EQ (rig.caption.getText(), "-15.00");
    ASSERT_TRUE (XInput::release());
}

TEST_F (InteractiveSliderInput, PressDuringAFullHoldRenewsItAndElsewhereRestartsThePeek)
{
    auto& fader = rig.fader;
    auto& caption = rig.caption;
    const auto centre = TestWindow::screenCentreOf (fader);
    ASSERT_TRUE (XInput::moveTo (centre));
    ASSERT_TRUE (XInput::click());
    fader.advance (50);
    fader.advance (50);
    // The hold has now run 2100 ms since the release, leaving 400 ms.
    fader.advance (2000);

    // A press in the full hold keeps the value shown; the hold counts from the new release. (Pressed
    // away from the first click, so the two do not make a double click.)
    ASSERT_TRUE (XInput::moveTo (centre + juce::Point<int> (0, 20)));
    ASSERT_TRUE (XInput::click());
    fader.tick();
    EXPECT_EQ (caption.getText(), "-10.00");
    EXPECT_FLOAT_EQ (caption.getAlpha(), 1.0f);
    // Without the renewal the old hold would have run out long before this, at 2100 + 2499 = 4599
    // ms.
    fader.advance (2499);
    EXPECT_FLOAT_EQ (caption.getAlpha(), 1.0f);
    fader.advance (1);
    fader.advance (25);
    EXPECT_NEAR (caption.getAlpha(), 0.5f, 0.02f);

    // A press while the value fades out starts again from the caption.
    ASSERT_TRUE (XInput::moveTo (centre + juce::Point<int> (0, 40)));
    ASSERT_TRUE (XInput::press());
    // The restart is immediate, before any tick: the half-faded value gives way to the full
    // caption, and the usual two 50 ms fades follow.
    EXPECT_EQ (caption.getText(), "THRESH");
    EXPECT_FLOAT_EQ (caption.getAlpha(), 1.0f);
    fader.advance (50);
    fader.advance (50);
    EXPECT_EQ (caption.getText(), "-10.00");
    // The button state belongs to the X server, so it would stay down after this test if not
    // released.
    ASSERT_TRUE (XInput::release());
}
