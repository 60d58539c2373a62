#include "ui/toolkit/ScHpfControl.h"

#include "support/MessagePump.h"
#include "support/Snapshot.h"
#include "support/TestWindow.h"
#include "support/XInput.h"

#include <gtest/gtest.h>

using namespace TestSupport;

namespace
{
    /** The control with a clock the test steps and a timer tick it can run. */
    class SteppedScHpf : public ScHpfControl
    {
    public:
        double nowMs = 10000.0;

        void tick() { timerCallback(); }
        void advance (double ms)
        {
            nowMs += ms;
            tick();
        }

    protected:
        double millisecondCounterHiRes() const override { return nowMs; }
    };

    /** A stand-in for the sidechain parameter in hertz, with the gestures a host would see. */
    struct BoundScHpf
    {
        float hz = 0.0f;
        int begins = 0, ends = 0, writesOutsideGesture = 0;
        bool inGesture = false;
        std::vector<float> writes;
        SteppedScHpf control;

        explicit BoundScHpf (float initialHz = 0.0f) : hz (initialHz)
        {
            control.setSize (128, 32);
            control.bind ([this] { return hz; },
                          [this] (float v) { hz = v; writes.push_back (v); writesOutsideGesture += inGesture ? 0 : 1; },
                          [this] { ++begins; inGesture = true; },
                          [this] { ++ends; inGesture = false; });
        }

        void reset (float newHz)
        {
            hz = newHz;
            begins = ends = writesOutsideGesture = 0;
            writes.clear();
            // The poll sees the new value; its fades then run to their end.
            control.tick();
            control.advance (250.0);
        }

        juce::Colour fill() { return snapshot (control).getPixelAt (5, 16); }
    };

    const juce::Colour offColour (0xff2d2d2d), offHover (0xff4c4c4c), onColour (0xff21833c), onHover (0xff519d6a);

    /** The control in a window, with room around it for drags. */
    class ScHpfInput : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            content.setSize (900, 700);
            content.addAndMakeVisible (bound.control);
            bound.control.setTopLeftPosition (200, 400);
            ASSERT_TRUE (XInput::isAvailable());
            ASSERT_TRUE (window.waitUntilReady());
        }

        juce::Point<int> centre() { return TestWindow::screenCentreOf (bound.control); }

        BoundScHpf bound;
        int pressOffset = 0;
        juce::Component content;
        TestWindow window { content };
    };
}

TEST_F (ScHpfInput, DragSetsTheFrequencyInOneGesture)
{
    const struct { float startHz; int dx, dy; bool shift; float expected; } cases[] = {
        { 0.0f, 25, 0, false, 20.0f },     // from off, the drag starts at 10 Hz
        { 0.0f, 25, 0, true, 15.0f },
        { 10.0f, -1, 0, false, 0.0f },     // 9.6 switches off
        { 10.0f, 1, 0, false, 10.0f },     // 10.4 rounds to 10
        { 100.0f, 400, 0, false, 250.0f }, // held at the top
        { 100.0f, 0, -50, false, 120.0f }, // up raises
        { 100.0f, 0, 50, false, 80.0f },
        { 100.0f, 30, -20, true, 110.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.startHz) + " Hz by " + juce::String (c.dx) + ", " + juce::String (c.dy) + (c.shift ? " fine" : ""));
        bound.reset (c.startHz);
        // Each press well away from the last, so two quick drags never make a double click.
        pressOffset = pressOffset == 0 ? -30 : 0;
        const auto from = centre() + juce::Point<int> (pressOffset, 0);

        if (c.shift)
            ASSERT_TRUE (XInput::keyDown ("shift"));
        ASSERT_TRUE (XInput::drag (from, from + juce::Point<int> (c.dx, c.dy), 5));
        if (c.shift)
            ASSERT_TRUE (XInput::keyUp ("shift"));

        EXPECT_FLOAT_EQ (bound.hz, c.expected);
        EXPECT_EQ (bound.begins, 1);
        EXPECT_EQ (bound.ends, 1);
        EXPECT_EQ (bound.writesOutsideGesture, 0);
    }
}

TEST_F (ScHpfInput, DoubleClickSwitchesOffInsideAGesture)
{
    for (float startHz : { 120.0f, 0.0f })
    {
        bound.reset (startHz);
        ASSERT_TRUE (XInput::moveTo (centre() + juce::Point<int> (startHz > 0.0f ? 0 : 20, 0)));
        ASSERT_TRUE (XInput::click (1, 2));
        ASSERT_TRUE (pumpMessagesUntil ([this] { return ! bound.writes.empty(); }));

        EXPECT_FLOAT_EQ (bound.hz, 0.0f);
        EXPECT_EQ (bound.writes, std::vector<float> { 0.0f });
        EXPECT_EQ (bound.begins, bound.ends);
        EXPECT_EQ (bound.writesOutsideGesture, 0);
    }
}

TEST_F (ScHpfInput, WheelStepsOneHertzPerNotchInOneGestureEach)
{
    const struct { float startHz; int button; int notches; float expected; } cases[] = {
        { 0.0f, 4, 1, 11.0f },    // up from off
        { 10.0f, 5, 1, 0.0f },    // down from 10 Hz: off
        { 100.0f, 4, 3, 103.0f },
        { 250.0f, 4, 2, 250.0f },
        { 0.0f, 5, 2, 0.0f },
    };

    ASSERT_TRUE (XInput::moveTo (centre()));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.startHz) + " Hz, button " + juce::String (c.button));
        bound.reset (c.startHz);
        ASSERT_TRUE (XInput::click (c.button, c.notches));
        ASSERT_TRUE (pumpMessagesUntil ([&] { return bound.ends == c.notches; }));

        EXPECT_FLOAT_EQ (bound.hz, c.expected);
        EXPECT_EQ (bound.begins, c.notches);
        EXPECT_EQ (bound.writesOutsideGesture, 0);
    }
}

TEST_F (ScHpfInput, HoverEasesToTheHoverColour)
{
    bound.reset (120.0f);
    EXPECT_EQ (bound.fill(), onColour);

    ASSERT_TRUE (XInput::moveTo (centre() + juce::Point<int> (0, 100)));
    ASSERT_TRUE (XInput::moveTo (centre()));
    bound.control.advance (250.0);
    EXPECT_EQ (bound.fill(), onHover);

    ASSERT_TRUE (XInput::moveTo (centre() + juce::Point<int> (0, 100)));
    bound.control.advance (250.0);
    EXPECT_EQ (bound.fill(), onColour);
}

TEST (ScHpfControl, AHostChangeEasesTheColourAndCrossFadesTheTextWithoutTheMouse)
{
    BoundScHpf bound;
    EXPECT_EQ (bound.fill(), offColour);

    // Automation moves the parameter: the next poll starts both fades.
    bound.hz = 120.0f;
    bound.control.tick();
    EXPECT_EQ (bound.fill(), offColour);

    bound.control.advance (125.0);
    const auto halfway = snapshot (bound.control);
    EXPECT_EQ (halfway.getPixelAt (5, 16), offColour.interpolatedWith (onColour, 0.5f));

    bound.control.advance (125.0);
    EXPECT_EQ (bound.fill(), onColour);

    // The finished cross-fade looks exactly like a control bound at 120 Hz from the start.
    BoundScHpf fresh (120.0f);
    EXPECT_TRUE (imagesEqual (snapshot (bound.control), snapshot (fresh.control)));
    EXPECT_FALSE (imagesEqual (halfway, snapshot (fresh.control)));
    EXPECT_TRUE (bound.writes.empty());
    EXPECT_EQ (bound.begins, 0);

    // Off again, and an off value of 9.99 Hz reads as off too.
    bound.hz = 9.99f;
    bound.control.tick();
    bound.control.advance (250.0);
    EXPECT_EQ (bound.fill(), offColour);
    BoundScHpf off;
    EXPECT_TRUE (imagesEqual (snapshot (bound.control), snapshot (off.control)));
}

TEST (ScHpfControl, UnboundReadsOffAndWritesGoNowhere)
{
    SteppedScHpf unbound;
    unbound.setSize (128, 32);
    unbound.bind ({}, {}, {}, {});

    BoundScHpf off;
    EXPECT_TRUE (imagesEqual (snapshot (unbound), snapshot (off.control)));

    TestWindow window (unbound);
    ASSERT_TRUE (window.waitUntilReady());
    ASSERT_TRUE (XInput::moveTo (TestWindow::screenCentreOf (unbound)));
    ASSERT_TRUE (XInput::click (4, 2));
    ASSERT_TRUE (XInput::click (1, 2));
    const auto c = TestWindow::screenCentreOf (unbound);
    ASSERT_TRUE (XInput::drag (c, c + juce::Point<int> (40, 0), 4));

    // With the mouse gone and the fades done, it still reads off.
    ASSERT_TRUE (XInput::moveTo ({ 600, 600 }));
    unbound.advance (300.0);
    EXPECT_TRUE (imagesEqual (snapshot (unbound), snapshot (off.control)));
}
