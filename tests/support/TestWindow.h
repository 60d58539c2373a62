#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace TestSupport
{
/** Shows a component in a real desktop window on the test's X server, so that mouse and keyboard
    reach it through the framework's own dispatch. The component keeps its size: it sits at the top
    left of the window's content, whatever size the window manager gives the window. The window does
    not own the component.
*/
class TestWindow
{
public:
    explicit TestWindow (juce::Component& content, juce::Colour background = juce::Colours::darkgrey);
    ~TestWindow();

    /** Pumps the message loop until the component is showing, its window has the keyboard focus (as
        the X server and the framework see it), the window manager has stopped moving it and the
        framework has handled the X events sent so far. */
    bool waitUntilReady (int timeoutMilliseconds = 5000);

    /** Screen position of a point given in the component's own coordinates. */
    static juce::Point<int> screenPointOf (const juce::Component& component, juce::Point<int> localPoint);
    /** Screen position of the component's centre. */
    static juce::Point<int> screenCentreOf (const juce::Component& component);

    juce::DocumentWindow& getWindow() noexcept { return *window; }

private:
    std::unique_ptr<juce::Component> holder;
    std::unique_ptr<juce::DocumentWindow> window;
};
}
