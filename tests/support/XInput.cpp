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

        const auto ok = process.getExitCode() == 0;
        pumpMessages (settleMilliseconds);
        return ok;
    }
}

bool moveTo (juce::Point<int> p)
{
    // xdotool's --sync waits for the pointer to move, which never happens when it is there already.
    if (juce::Desktop::getMousePosition() == p)
        return run ({ "mousemove", juce::String (p.x), juce::String (p.y) });

    return run ({ "mousemove", "--sync", juce::String (p.x), juce::String (p.y) });
}

bool press (int button)                   { return run ({ "mousedown", juce::String (button) }); }
bool release (int button)                 { return run ({ "mouseup", juce::String (button) }); }
bool click (int button, int repeat)       { return run ({ "click", "--repeat", juce::String (repeat), "--delay", "60", juce::String (button) }); }
bool key (const juce::String& keys)       { return run ({ "key", "--clearmodifiers", keys }); }
bool keyDown (const juce::String& name)   { return run ({ "keydown", name }); }
bool keyUp (const juce::String& name)     { return run ({ "keyup", name }); }
bool type (const juce::String& text)      { return run ({ "type", "--delay", "20", "--", text }, 80); }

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
