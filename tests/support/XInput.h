#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace TestSupport::XInput
{
/** Real X input on the test's display through xdotool: the same events a person's mouse and keyboard
    send. Each call waits for xdotool and then until the framework has handled the X events that the
    input caused, so the components have seen it when the call returns (what they do later, on timers
    or asynchronous calls, a test waits for itself). Buttons: 1 left, 2 middle, 3 right, 4/5 wheel
    up/down. Keys use X key names ("Return", "Escape", "shift+Right", "ctrl+Return"). False when
    xdotool failed or the framework did not get the input within five seconds. */
bool moveTo (juce::Point<int> screenPoint);
/** Moves to a point in the component's own coordinates, relative to its window as the X server has
    placed it: right even before the framework has heard where the window manager put the window. */
bool moveTo (const juce::Component& component, juce::Point<int> localPoint);
bool press (int button = 1);
bool release (int button = 1);
bool click (int button = 1, int repeat = 1);
bool key (const juce::String& keys);
bool keyDown (const juce::String& keyName);
bool keyUp (const juce::String& keyName);
bool type (const juce::String& text);

/** Press at one point, move to another in steps, release there. */
bool drag (juce::Point<int> from, juce::Point<int> to, int steps = 10, int button = 1);

/** True when xdotool can be run against the current display. */
bool isAvailable();
}
