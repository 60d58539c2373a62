#pragma once

namespace TestSupport
{
    /** Runs the message thread's queue (timers included) on the calling thread for the given time. */
    void pumpMessages (int milliseconds);
}
