// The test support's own promise: input reaches the components however the framework reads the X
// connection.
#include "support/MessagePump.h"
#include "support/TestWindow.h"
#include "support/XInput.h"

#include <gtest/gtest.h>

namespace
{
    struct MoveRecorder : juce::Component
    {
        void mouseMove (const juce::MouseEvent& e) override { lastMove = e.getPosition(); }
        juce::Point<int> lastMove { -1, -1 };
    };
}

TEST (MessagePump, HandlesInputThatARoundTripLeftUnreadInXlibsQueue)
{
    MoveRecorder recorder;
    recorder.setSize (200, 200);
    TestSupport::TestWindow window (recorder);
    ASSERT_TRUE (window.waitUntilReady());
    // Already inside, so that the window manager has nothing to answer the next move with.
    ASSERT_TRUE (TestSupport::XInput::moveTo (recorder, { 10, 10 }));
    ASSERT_EQ (recorder.lastMove, juce::Point<int> (10, 10));

    // xdotool's last request is a round trip, so the move has reached this process when it exits.
    auto* peer = recorder.getPeer();
    const auto inWindow = peer->getComponent().getLocalPoint (&recorder, juce::Point<int> (50, 60));
    juce::ChildProcess xdotool;
    ASSERT_TRUE (xdotool.start (juce::StringArray { "xdotool", "mousemove", "--window", juce::String ((juce::pointer_sized_uint) peer->getNativeHandle()),
                                                    juce::String (inWindow.x), juce::String (inWindow.y) }, 0));
    ASSERT_TRUE (xdotool.waitForProcessToFinish (5000));

    // A query that waits for the server's reply reads the move into Xlib's queue, where the framework,
    // which reads only when the connection turns readable, would leave it.
    window.getWindow().getPeer()->isFocused();

    EXPECT_TRUE (TestSupport::pumpMessagesUntil ([&recorder] { return recorder.lastMove == juce::Point<int> (50, 60); }))
        << recorder.lastMove.toString();
}
