#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>

namespace Ostrel::rt
{
/** Carries "something changed" from any thread to the message thread without locks or message posts.

    A requester stores true into `pending` (one atomic store, safe on the audio thread); every 16 ms
    the timer exchanges it with false and, if it was set, runs the callback once. Requests between two
    ticks collapse into one run; a request made during a run is served on the next tick.
*/
class MessageThreadPoller : private juce::Timer
{
public:
    /** Takes the callback by move; the timer does not run until `start`. */
    explicit MessageThreadPoller (std::function<void()>&& callbackToRun);
    ~MessageThreadPoller() override;

    /** Starts ticking every 16 ms (message thread); on a running poller, starts the period afresh from
        now. */
    void start();

    /** Stops ticking and drops any request, so nothing runs afterwards (message thread). */
    void stop();

    /** Scope guard that raises a caller's flag and the poller's `pending` when it ends, on every way
        out of the scope, so a request cannot be lost to an early return. */
    class PendingRequest
    {
    public:
        PendingRequest (std::atomic<bool>& flagToRaise, MessageThreadPoller& pollerToWake) noexcept
            : flag (&flagToRaise), poller (&pollerToWake) {}

        ~PendingRequest()
        {
            flag->store (true);
            poller->pending.store (true);
        }

        PendingRequest (const PendingRequest&) = delete;
        PendingRequest& operator= (const PendingRequest&) = delete;

    private:
        std::atomic<bool>* flag;
        MessageThreadPoller* poller;
    };

    /** Opens a `PendingRequest` over the given flag and this poller. */
    [[nodiscard]] PendingRequest requestCallback (std::atomic<bool>& flag) noexcept { return { flag, *this }; }

    /** Set by any thread to ask for one run of the callback. */
    std::atomic<bool> pending { false };

    static constexpr int intervalMs = 16;

private:
    void timerCallback() override;

    std::function<void()> callback;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MessageThreadPoller)
};
}
