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

    window->setUsingNativeTitleBar (false);
    window->setTitleBarHeight (0);
    window->setContentNonOwned (holder.get(), true);
    window->setTopLeftPosition (40, 40);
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

        return window->getPeer()->isFocused();
    }, timeoutMilliseconds);

    if (! focused)
        return false;

    // The window manager may still move or resize the window after it has the focus; screen
    // positions hold only once its bounds have stopped changing.
    constexpr double settledMilliseconds = 200.0;
    auto bounds = window->getPeer()->getBounds();
    auto unchangedSince = juce::Time::getMillisecondCounterHiRes();

    return pumpMessagesUntil ([&]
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
