#include "MessagePump.h"

// The framework's X window system, to see into its connection to the X server.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{
    // The framework's own queue step on Linux; the public dispatch loop needs modal loops, which the
    // plug-in is not built with.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);

    // The framework's hidden message window: it reads the events sent to it and ignores them.
    extern ::Window juce_messageWindowHandle;
}

namespace TestSupport
{
namespace
{
    ::Display* frameworkDisplay()
    {
        auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
        return windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    }

    // The framework reads its X connection only when the connection turns readable. Its own requests
    // that wait for a reply (a repaint's completion check, a focus or pointer query) read whatever
    // events arrived meanwhile into Xlib's queue, and there they wait, unhandled, until the server
    // next sends something: after one synthetic move or click that may be never.
    int strandedEvents (::Display* display)
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        return juce::X11Symbols::getInstance()->xEventsQueued (display, QueuedAlready);
    }

    // An event for the message window makes the connection readable, and the framework then handles
    // every event queued before it.
    void wakeEventReader (::Display* display)
    {
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = juce::juce_messageWindowHandle;
        event.xclient.format = 32;

        const juce::XWindowSystemUtilities::ScopedXLock lock;
        auto* x = juce::X11Symbols::getInstance();
        x->xSendEvent (display, juce::juce_messageWindowHandle, False, NoEventMask, &event);
        x->xFlush (display);
    }

    // Until the framework has handled the stranded events, nothing else may read the connection: a
    // test's condition that asks the server something would strand the wake-up event too.
    void handleStrandedEvents()
    {
        constexpr double wakeIntervalMs = 5.0, timeoutMs = 1000.0;
        auto* display = frameworkDisplay();

        if (display == nullptr)
            return;

        const auto start = juce::Time::getMillisecondCounterHiRes();
        auto lastWakeMs = start - wakeIntervalMs;

        for (auto now = start; strandedEvents (display) > 0 && now - start < timeoutMs; now = juce::Time::getMillisecondCounterHiRes())
        {
            // The framework's own work (a repaint's completion check) may strand the wake-up as well.
            if (now - lastWakeMs >= wakeIntervalMs)
            {
                lastWakeMs = now;
                wakeEventReader (display);
            }

            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
        }
    }
}

bool pumpMessagesUntil (const std::function<bool()>& condition, int timeoutMilliseconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMilliseconds;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() >= end)
            return false;

        handleStrandedEvents();

        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }

    return true;
}

void pumpMessages (int milliseconds)
{
    pumpMessagesUntil ([] { return false; }, milliseconds);
}

bool pumpUntilXEventsHandled (int timeoutMilliseconds)
{
    auto* display = frameworkDisplay();

    if (display == nullptr)
        return true;

    // Once the server has answered a round trip, every event it sent before is in Xlib's queue or
    // already handled.
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        juce::X11Symbols::getInstance()->xSync (display, False);
    }

    return pumpMessagesUntil ([display] { return strandedEvents (display) == 0; }, timeoutMilliseconds);
}
}
