#include "MessagePump.h"

#include <juce_events/juce_events.h>

namespace juce
{
    // The framework's own queue step on Linux; the public dispatch loop needs modal loops, which the
    // plug-in is not built with.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace TestSupport
{
void pumpMessages (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;

    while (juce::Time::getMillisecondCounterHiRes() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}
}
