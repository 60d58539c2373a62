/*
 * Finds the X window a plug-in draws into and asks the X server about it. The route is the same
 * throughout: from the editor to its XEmbedComponent child, then to that component's host window
 * and, where the plug-in's own window matters, to the viewable child inside it. Functions that
 * talk to the server open a display connection for the one call, and its deleter closes it on
 * every return path.
 */
#include "EmbeddedView.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <X11/Xlib.h>

#include <memory>

namespace EmbeddedView
{
namespace
{
    juce::XEmbedComponent* embedderOf (juce::AudioProcessorEditor& hostedEditor)
    {
        // Only direct children are searched, and the first match wins.
        for (auto* child : hostedEditor.getChildren())
            if (auto* embedder = dynamic_cast<juce::XEmbedComponent*> (child))
                return embedder;

        return nullptr;
    }

    struct DisplayCloser { void operator() (Display* d) const { XCloseDisplay (d); } };
    using DisplayConnection = std::unique_ptr<Display, DisplayCloser>;

    /** The plug-in's window: the viewable child of the embedder's X window. */
    std::optional<Window> mappedChildOf (Display* display, juce::AudioProcessorEditor& hostedEditor)
    {
        auto* embedder = embedderOf (hostedEditor);
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;

        if (embedder == nullptr
            || XQueryTree (display, (Window) embedder->getHostWindowID(), &root, &parent, &children, &count) == 0)
            return {};

        std::optional<Window> mapped;

        for (unsigned int i = 0; i < count && ! mapped.has_value(); ++i)
        {
            XWindowAttributes attributes {};

            // A zero result means the attributes could not be read, so that child is skipped.
            // IsViewable also requires every ancestor to be mapped, so a mapped child inside a
            // hidden host window does not count.
            if (XGetWindowAttributes (display, children[i], &attributes) != 0 && attributes.map_state == IsViewable)
                mapped = children[i];
        }

        // XQueryTree allocates the list and leaves freeing it to the caller.
        if (children != nullptr)
            XFree (children);

        return mapped;
    }
}

juce::Rectangle<int> boundsIn (juce::AudioProcessorEditor& hostedEditor)
{
    auto* embedder = embedderOf (hostedEditor);
    return embedder != nullptr && embedder->isVisible() ? embedder->getBounds() : juce::Rectangle<int>();
}

bool isMapped (juce::AudioProcessorEditor& hostedEditor)
{
    const DisplayConnection display (XOpenDisplay (nullptr));
    return display != nullptr && mappedChildOf (display.get(), hostedEditor).has_value();
}

void giveKeyboardFocus (juce::AudioProcessorEditor& hostedEditor)
{
    auto* embedder = embedderOf (hostedEditor);
    const DisplayConnection display (XOpenDisplay (nullptr));

    if (embedder == nullptr || display == nullptr)
        return;

    // With the embedder focused the host's framework answers a window manager's WM_TAKE_FOCUS with the
    // plug-in's window. The X focus itself moves here: a plug-in of this framework shows no XEmbed
    // client info, so the embedder's own focus hand-over never starts.
    embedder->grabKeyboardFocus();

    // X raises an error when focus is set on a window that is not viewable, hence the lookup just
    // before. The request is only queued here; closing the display on return sends it.
    if (const auto view = mappedChildOf (display.get(), hostedEditor))
        XSetInputFocus (display.get(), *view, RevertToParent, CurrentTime);
}

std::optional<juce::Point<int>> screenPosition (juce::AudioProcessorEditor& hostedEditor)
{
    auto* embedder = embedderOf (hostedEditor);
    const DisplayConnection display (XOpenDisplay (nullptr));

    if (embedder == nullptr || display == nullptr)
        return {};

    int x = 0, y = 0;
    Window child = 0;

    if (XTranslateCoordinates (display.get(), (Window) embedder->getHostWindowID(),
                               DefaultRootWindow (display.get()), 0, 0, &x, &y, &child) == 0)
        return {};

    // The translated point is the embedder's corner on the root window. Taking off its place
    // inside the editor gives the editor's own corner: a window at 100,130 with the embedder at
    // 0,30 gives 100,100.
    return juce::Point<int> (x, y) - embedder->getPosition();
}
}
