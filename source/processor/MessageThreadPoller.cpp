/*
 * Drives the callback from a timer and a shared flag, and stops the timer on destruction so no
 * tick reaches a destroyed callback.
 */
#include "MessageThreadPoller.h"

namespace Ostrel::rt
{
MessageThreadPoller::MessageThreadPoller (std::function<void()>&& callbackToRun)
    : callback (std::move (callbackToRun))
{
}

MessageThreadPoller::~MessageThreadPoller()
{
    stop();
}

void MessageThreadPoller::start()
{
    startTimer (intervalMs);
}

void MessageThreadPoller::stop()
{
    stopTimer();
    pending.store (false);
}

void MessageThreadPoller::timerCallback()
{
    if (pending.exchange (false))
        callback();
}
}
