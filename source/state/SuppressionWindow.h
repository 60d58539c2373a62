#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

/** A deadline on the framework's millisecond counter during which the parameter listener leaves the
    dirty masks alone, because the running state operation rewrites them itself. 0 means no window.
    Every member is lock-free and may be called from any thread.
*/
class SuppressionWindow
{
public:
    /** Moves the deadline to now + ms unless it already lies later (a longer window is never cut). */
    void extend (int milliseconds) noexcept;

    /** Closes the window. */
    void clear() noexcept;

    /** True while the given counter value lies before the deadline. */
    bool isOpenAt (juce::uint32 now) const noexcept;

    /** The deadline, 0 when no window is open. */
    juce::uint32 getDeadline() const noexcept { return deadline.load(); }

private:
    std::atomic<juce::uint32> deadline { 0 };
};
