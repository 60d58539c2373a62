#pragma once

#include <functional>

namespace TestSupport
{
    /** Runs the message thread's queue (timers included) on the calling thread for the given time. */
    void pumpMessages (int milliseconds);

    /** Runs the queue until the condition holds or the timeout passes; returns the condition. Waiting
        for an outcome rather than a fixed time keeps timer tests stable on a loaded machine. */
    bool pumpMessagesUntil (const std::function<bool()>& condition, int timeoutMilliseconds = 5000);

    /** Runs the queue until the framework has handled every X event that the X server had sent this
        process when the call began: after a program that ended with a round trip to the server (as
        xdotool does) has sent input, the input has then reached the components. False on timeout;
        true at once without an X display. */
    bool pumpUntilXEventsHandled (int timeoutMilliseconds = 5000);
}
