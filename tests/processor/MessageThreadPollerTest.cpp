/*
 * Drives a poller that turns an atomic pending flag into callback runs on the message thread. The
 * tests raise the flag, pump messages by hand so that ticks can fire, and count the runs in a
 * local variable.
 */
#include "processor/MessageThreadPoller.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

namespace
{
    using Ostrel::rt::MessageThreadPoller;
    using TestSupport::pumpMessages;
    using TestSupport::pumpMessagesUntil;

    // Long enough for several 16 ms ticks, to see that no further run follows.
    constexpr int severalTicksMs = 80;

    TEST (MessageThreadPoller, RequestsWithinOneTickCollapseIntoOneRun)
    {
        // Declared before the poller so that it outlives it, since the callback holds a reference
        // to it.
        int runs = 0;
        MessageThreadPoller poller ([&] { ++runs; });
        poller.start();

        for (int i = 0; i < 10; ++i)
            poller.pending.store (true);

        ASSERT_TRUE (pumpMessagesUntil ([&] { return runs >= 1; }));
        // Pumping on after the first run gives a surplus second run time to happen; checking at
        // once would miss it.
        pumpMessages (severalTicksMs);
        EXPECT_EQ (runs, 1);
    }

    TEST (MessageThreadPoller, RequestDuringARunIsServedByExactlyOneMoreRun)
    {
        int runs = 0;
        MessageThreadPoller* self = nullptr;
        // The request raised here survives only if pending is cleared before the callback is run.
        // Cleared afterwards, it would be wiped and runs would stay at 1. Later runs raise
        // nothing, so the count settles at 2.
        MessageThreadPoller poller ([&] { if (++runs == 1) self->pending.store (true); });
        self = &poller;
        poller.start();

        poller.pending.store (true);
        ASSERT_TRUE (pumpMessagesUntil ([&] { return runs >= 2; }));
        pumpMessages (severalTicksMs);
        EXPECT_EQ (runs, 2);
    }

    TEST (MessageThreadPoller, RequestMadeBeforeStartIsServedOnTheFirstTick)
    {
        int runs = 0;
        MessageThreadPoller poller ([&] { ++runs; });
        poller.pending.store (true);

        pumpMessages (severalTicksMs);
        EXPECT_EQ (runs, 0);

        poller.start();
        ASSERT_TRUE (pumpMessagesUntil ([&] { return runs >= 1; }));
        pumpMessages (severalTicksMs);
        EXPECT_EQ (runs, 1);
    }

    TEST (MessageThreadPoller, StoppedPollerRunsNothing)
    {
        int runs = 0;
        MessageThreadPoller poller ([&] { ++runs; });
        poller.start();
        poller.pending.store (true);
        poller.stop();

        // stop() also drops the request that was waiting. Raising it again then shows that no tick
        // is left to serve it.
        EXPECT_FALSE (poller.pending.load());
        poller.pending.store (true);
        pumpMessages (severalTicksMs);
        EXPECT_EQ (runs, 0);
    }

    TEST (MessageThreadPoller, RequestGuardRaisesFlagAndPendingOnEveryExit)
    {
        MessageThreadPoller poller ([] {});
        std::atomic<bool> flag { false };

        const auto leaveEarly = [&] (bool early)
        {
            const auto guard = poller.requestCallback (flag);
            if (early)
                return;
        };

        leaveEarly (true);
        EXPECT_TRUE (flag.load());
        EXPECT_TRUE (poller.pending.load());

        // Both flags are lowered so that the second half cannot pass on what the first half left
        // behind.
        flag = false;
        poller.pending = false;

        try
        {
            const auto guard = poller.requestCallback (flag);
            // Unwinding destroys the guard before the handler is entered, so the checks after the
            // catch see its effect.
            throw std::runtime_error ("listener failed");
        }
        catch (const std::runtime_error&) {}

        EXPECT_TRUE (flag.load());
        EXPECT_TRUE (poller.pending.load());
    }
}
