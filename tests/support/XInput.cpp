#include "XInput.h"

#include "MessagePump.h"

namespace TestSupport::XInput
{
namespace
{
    bool run (const juce::StringArray& arguments, int settleMilliseconds = 40)
    {
        juce::ChildProcess process;
        juce::StringArray command { "xdotool" };
        command.addArray (arguments);

        if (! process.start (command, 0))
            return false;

        // Keep the message loop turning while xdotool runs, so a grab or a modal state in the
        // framework cannot stall it.
        if (! pumpMessagesUntil ([&process] { return ! process.isRunning(); }, 5000))
            return false;

        // xdotool ends with a round trip to the server, so the events its input caused are on their
        // way to this process by now; returning before the framework has handled them would leave a
        // test looking at the state before the input.
        const auto ok = process.getExitCode() == 0 && pumpUntilXEventsHandled();
        pumpMessages (settleMilliseconds);
        return ok;
    }

    // Where the pointer is now, or a point off every screen when xdotool cannot tell.
    juce::Point<int> currentPointer()
    {
        juce::ChildProcess process;

        if (! process.start (juce::StringArray { "xdotool", "getmouselocation", "--shell" }))
            return { -1, -1 };

        juce::StringPairArray values;

        for (const auto& line : juce::StringArray::fromLines (process.readAllProcessOutput()))
            values.set (line.upToFirstOccurrenceOf ("=", false, false), line.fromFirstOccurrenceOf ("=", false, false));

        return values.containsKey ("X") ? juce::Point<int> { values["X"].getIntValue(), values["Y"].getIntValue() }
                                        : juce::Point<int> { -1, -1 };
    }
}

bool moveTo (juce::Point<int> p)
{
    // A synchronous move waits for the pointer to move, so a move to where it already is would
    // wait until xdotool gives up.
    if (currentPointer() == p)
        return run ({ "mousemove", juce::String (p.x), juce::String (p.y) });

    return run ({ "mousemove", "--sync", juce::String (p.x), juce::String (p.y) });
}

bool press (int button)                   { return run ({ "mousedown", juce::String (button) }); }
bool release (int button)                 { return run ({ "mouseup", juce::String (button) }); }
bool click (int button, int repeat)       { return run ({ "click", "--repeat", juce::String (repeat), "--delay", "60", juce::String (button) }); }
bool key (const juce::String& keys)       { return run ({ "key", "--clearmodifiers", keys }); }
bool keyDown (const juce::String& name)   { return run ({ "keydown", name }); }
bool keyUp (const juce::String& name)     { return run ({ "keyup", name }); }
// "--" ends the options, so a text that starts with "-" is typed too.
bool type (const juce::String& text)      { return run ({ "type", "--delay", "20", "--", text }, 80); }

bool moveTo (const juce::Component& component, juce::Point<int> localPoint)
{
    auto* peer = component.getPeer();

    if (peer == nullptr)
        return false;

    const auto inWindow = peer->getComponent().getLocalPoint (&component, localPoint);
    const auto window = juce::String ((juce::pointer_sized_uint) peer->getNativeHandle());
    // Not --sync, which waits for ever when the pointer is already there; the query after the move
    // is a round trip to the server, so the move has happened when xdotool returns.
    return run ({ "mousemove", "--window", window, juce::String (inWindow.x), juce::String (inWindow.y), "getmouselocation" });
}

bool drag (juce::Point<int> from, juce::Point<int> to, int steps, int button)
{
    if (! moveTo (from) || ! press (button))
        return false;

    steps = juce::jmax (1, steps);

    for (int i = 1; i <= steps; ++i)
        if (! moveTo (from + (to - from) * i / steps))
            return false;

    return release (button);
}

bool isAvailable()
{
    return run ({ "getmouselocation" }, 0);
}
}
