/*
 * One atomic deadline is raised, zeroed or compared without a lock.
 */
#include "SuppressionWindow.h"

void SuppressionWindow::extend (int milliseconds) noexcept
{
    const auto until = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (milliseconds, 0);
    auto current = deadline.load();

    // A failed exchange reloads current, so a later deadline set meanwhile ends the loop.
    while (current < until && ! deadline.compare_exchange_weak (current, until))
    {
    }
}

void SuppressionWindow::clear() noexcept
{
    deadline.store (0);
}

bool SuppressionWindow::isOpenAt (juce::uint32 now) const noexcept
{
    return now < deadline.load();
}
