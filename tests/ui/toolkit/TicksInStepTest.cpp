#include "ui/toolkit/TicksInStep.h"

#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace
{
    constexpr int periodMs = 16;

    /** Tick counts of two timers; after every pass of the timer thread that ticked one of them, a
        message posted from its callback (so run once the pass is over) notes whether both had ticked
        as often. */
    struct PassLog
    {
        int ticksA = 0, ticksB = 0;
        int passesSeen = 0, passesOutOfStep = 0;
    };

    class LoggedTimer : public juce::Timer
    {
    public:
        LoggedTimer (std::shared_ptr<PassLog> passLog, int PassLog::*ticksCounted)
            : log (std::move (passLog)), ticks (ticksCounted) {}

        ~LoggedTimer() override { stopTimer(); }

        void timerCallback() override
        {
            ++((*log).*ticks);
            juce::MessageManager::callAsync ([log = log]
            {
                ++log->passesSeen;
                log->passesOutOfStep += log->ticksA != log->ticksB ? 1 : 0;
            });
        }

    private:
        std::shared_ptr<PassLog> log;
        int PassLog::*ticks;
    };
}

TEST (TicksInStep, TimersStartedAtOddMomentsTickInOnePassOnceRestarted)
{
    const auto log = std::make_shared<PassLog>();
    LoggedTimer a (log, &PassLog::ticksA), b (log, &PassLog::ticksB);
    juce::Component owner;

    // A timer started between two passes takes its phase from the timer thread's last wake-up; a
    // faster timer (as a window's repaint clock is) wakes it between the ticks of the other two.
    // Started from its first tick, b runs 6 ms behind a.
    struct FastTimer : public juce::Timer
    {
        std::function<void()> onFirstTick;
        ~FastTimer() override { stopTimer(); }
        void timerCallback() override { if (auto first = std::exchange (onFirstTick, nullptr)) first(); }
    } fast;

    fast.onFirstTick = [&b] { b.startTimer (periodMs); };
    fast.startTimer (10);
    a.startTimer (periodMs);

    ASSERT_TRUE (TestSupport::pumpMessagesUntil ([&log] { return log->passesSeen >= 8; }));
    EXPECT_GT (log->passesOutOfStep, 0);

    bool restarted = false;
    Ostrel::ui::restartTicksInStep (owner, [&]
    {
        a.startTimer (periodMs);
        b.startTimer (periodMs);
        *log = {};
        restarted = true;
    });
    ASSERT_TRUE (TestSupport::pumpMessagesUntil ([&restarted] { return restarted; }));

    ASSERT_TRUE (TestSupport::pumpMessagesUntil ([&log] { return log->passesSeen >= 40; }));
    EXPECT_EQ (log->passesOutOfStep, 0);
    EXPECT_EQ (log->ticksA, log->ticksB);
}

TEST (TicksInStep, NothingRestartsOnceTheOwnerIsGone)
{
    auto owner = std::make_unique<juce::Component>();
    bool restarted = false;
    Ostrel::ui::restartTicksInStep (*owner, [&restarted] { restarted = true; });
    owner.reset();

    bool later = false;
    juce::Timer::callAfterDelay (5, [&later] { later = true; });
    ASSERT_TRUE (TestSupport::pumpMessagesUntil ([&later] { return later; }));
    EXPECT_FALSE (restarted);
}
