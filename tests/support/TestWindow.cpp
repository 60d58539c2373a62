#include "TestWindow.h"

#include "MessagePump.h"

namespace TestSupport
{
TestWindow::TestWindow (juce::Component& content, juce::Colour background)
    : holder (std::make_unique<juce::Component>()),
      window (std::make_unique<juce::DocumentWindow> ("Torvel test", background, 0, true))
{
    holder->setSize (juce::jmax (content.getWidth(), 1), juce::jmax (content.getHeight(), 1));
    holder->addAndMakeVisible (content);
    content.setTopLeftPosition (0, 0);

    // The framework hands the focus to the window when it handles the window's first focus-in
    // event, which may arrive after a test has focused a component inside; a window that does not
    // want the focus itself leaves it where it is.
    window->setWantsKeyboardFocus (false);
    window->setUsingNativeTitleBar (false);
    window->setTitleBarHeight (0);
    window->setContentNonOwned (holder.get(), true);
    // The window manager gives every window the whole screen some time after it is shown; taking the
    // whole screen from the start keeps the component from moving under the pointer later.
    if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        window->setBounds (display->totalArea);
    window->setVisible (true);
    window->toFront (true);
}

TestWindow::~TestWindow()
{
    window->clearContentComponent();
    holder->removeAllChildren();
    window.reset();
    pumpMessages (20);
}

bool TestWindow::waitUntilReady (int timeoutMilliseconds)
{
    const auto focused = pumpMessagesUntil ([this]
    {
        if (! holder->isShowing() || window->getPeer() == nullptr)
            return false;

        if (! window->getPeer()->isFocused())
            window->toFront (true);

        // The server's focus is not enough: until the framework has handled the focus event it
        // takes the process for a background one, and an open call-out box dismisses itself.
        return window->getPeer()->isFocused() && juce::Process::isForegroundProcess();
    }, timeoutMilliseconds);

    if (! focused)
        return false;

    // The window manager may still move or resize the window after it has the focus; screen
    // positions hold only once its bounds have stopped changing.
    constexpr double settledMilliseconds = 200.0;
    auto bounds = window->getPeer()->getBounds();
    auto unchangedSince = juce::Time::getMillisecondCounterHiRes();

    const auto settled = pumpMessagesUntil ([&]
    {
        const auto now = juce::Time::getMillisecondCounterHiRes();

        if (window->getPeer() == nullptr)
            return false;

        if (window->getPeer()->getBounds() != bounds)
        {
            bounds = window->getPeer()->getBounds();
            unchangedSince = now;
        }

        return now - unchangedSince >= settledMilliseconds;
    }, timeoutMilliseconds);

    return settled && pumpUntilXEventsHandled (timeoutMilliseconds);
}

juce::Point<int> TestWindow::screenPointOf (const juce::Component& component, juce::Point<int> localPoint)
{
    return component.localPointToGlobal (localPoint);
}

juce::Point<int> TestWindow::screenCentreOf (const juce::Component& component)
{
    return screenPointOf (component, component.getLocalBounds().getCentre());
}
}
