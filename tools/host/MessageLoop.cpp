#include "MessageLoop.h"

#include <juce_events/juce_events.h>

namespace juce
{
    // The framework's queue step on Linux: with false it sleeps until an event arrives, then
    // dispatches it.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
    class Deadline : private juce::Timer
    {
    public:
        explicit Deadline (int milliseconds) { startTimer (juce::jmax (1, milliseconds)); }
        ~Deadline() override { stopTimer(); }

        bool hasPassed() const noexcept { return passed; }

    private:
        void timerCallback() override
        {
            passed = true;
            stopTimer();
        }

        bool passed = false;
    };
}

void runMessageLoopFor (int milliseconds)
{
    const Deadline deadline (milliseconds);

    while (! deadline.hasPassed())
        juce::dispatchNextMessageOnSystemQueue (false);
}
