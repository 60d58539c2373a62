#pragma once

#include <functional>

namespace TestSupport
{
    /** Runs the message thread's queue (timers included) on the calling thread for the given time. */
    void pumpMessages (int milliseconds);

    /** Runs the queue until the condition holds or the timeout passes; returns the condition. Waiting
        for an outcome rather than a fixed time keeps timer tests stable on a loaded machine. */
    bool pumpMessagesUntil (const std::function<bool()>& condition, int timeoutMilliseconds = 5000);
}
