#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace TestSupport
{
/** Counts the mouse presses a component receives while it is attached. X events arrive in the order
    they were sent, so once a click has been counted, every key and click sent before it has been
    handled: a fence for tests that check that something did not happen. */
class PressCounter : private juce::MouseListener
{
public:
    explicit PressCounter (juce::Component& c) : component (c) { component.addMouseListener (this, false); }
    ~PressCounter() override { component.removeMouseListener (this); }

    int getPresses() const noexcept { return presses; }

private:
    void mouseDown (const juce::MouseEvent&) override { ++presses; }

    juce::Component& component;
    int presses = 0;
};
}
