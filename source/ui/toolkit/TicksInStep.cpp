/*
 * Puts off a restart of timers to a one-shot timer callback, and drops it if the owner has gone.
 */
#include "TicksInStep.h"

namespace Ostrel::ui
{
void restartTicksInStep (juce::Component& owner, std::function<void()> restart)
{
    juce::Timer::callAfterDelay (1, [safeOwner = juce::Component::SafePointer<juce::Component> (&owner),
                                     restart = std::move (restart)]
    {
        if (safeOwner != nullptr)
            restart();
    });
}
}
