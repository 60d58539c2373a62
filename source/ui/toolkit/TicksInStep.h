#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Ostrel::ui
{
/** Gives timers of one period the same phase, so that the framework's timer thread wakes the
    message thread once a period for all of them rather than once for each.

    The framework keeps a countdown per timer; timers whose countdowns match fire in one pass and
    stay matched. `restart` (which restarts the timers, each with its own `startTimer`) runs inside
    a timer callback on the next pass: while a pass runs, the timer thread waits for it and counts
    no time down, so every timer restarted there starts from the same countdown. Nothing runs once
    `owner` is gone. Message thread.
*/
void restartTicksInStep (juce::Component& owner, std::function<void()> restart);
}
