/*
 * Opens, measures and closes an instance's editor for the host, running the work on the message
 * thread while the caller waits. The host gets a plain pointer; the instance's openView keeps
 * ownership. Closing by handle and destroying an instance both go through closeViewOf, so the view
 * is deleted in one place.
 */
#include "ViewInterface.h"

#include "GuardedCall.h"
#include "OstAaxInstance.h"

#include <functional>

namespace Ostrel::aax
{
namespace
{
    // Runs the call on the framework's message thread and waits for it; at once when already there.
    template <typename Call>
    auto onMessageThread (Call&& call)
    {
        // The work writes to this local by reference, which holds because the call blocks until
        // the work is done. A caller must therefore not hold a lock the message thread may need,
        // or both would wait for ever.
        decltype (call()) result {};
        // The callback receives a single void pointer, so the lambda is wrapped in a type that the
        // pointer can be cast back to.
        std::function<void()> work = [&] { result = call(); };

        juce::MessageManager::getInstance()->callFunctionOnMessageThread ([] (void* w) -> void*
        {
            (*static_cast<std::function<void()>*> (w))();
            return nullptr;
        }, &work);

        return result;
    }

    bool isComplete (const OstAaxViewContainer* container)
    {
        return container != nullptr && container->getModifiers != nullptr && container->handleParameterMouseDown != nullptr
            && container->handleParameterMouseDrag != nullptr && container->handleParameterMouseUp != nullptr;
    }

    OstAaxView* open (OstAaxInstance* instance, const OstAaxViewContainer* container, uintptr_t parentWindow)
    {
        if (instance == nullptr || ! isComplete (container))
            return nullptr;

        return onMessageThread ([&]
        {
            OstAaxView* opened = nullptr;

            guardedCall ("Opening the view", [&]
            {
                if (instance->openView != nullptr)
                {
                    HostServices::report ("The instance's view is open already");
                    return ostAaxRefused;
                }

                auto view = std::make_unique<OstAaxView> (*instance, instance->plugin, *container);

                // Returning here deletes the local view, still on the message thread, and openView
                // stays empty for a later attempt.
                if (! view->view.hasEditor())
                    return ostAaxRefused;

                if (parentWindow != 0)
                    view->view.attachTo (parentWindow);

                // Ownership moves only once the view is complete, so an earlier exit or exception
                // leaves the host with null.
                instance->openView = std::move (view);
                opened = instance->openView.get();
                return ostAaxOk;
            });

            return opened;
        });
    }

    void close (OstAaxView* view)
    {
        // The owner holds the unique pointer, so the view is closed through it; deleting the
        // handle directly would leave that pointer dangling.
        if (view != nullptr)
            closeViewOf (view->owner);
    }

    OstAaxResult getSize (const OstAaxView* view, int32_t* width, int32_t* height)
    {
        if (view == nullptr || width == nullptr || height == nullptr)
            return ostAaxInvalidArgument;

        return onMessageThread ([&]
        {
            *width = view->view.getWidth();
            *height = view->view.getHeight();
            return ostAaxOk;
        });
    }

    const OstAaxViewInterface viewInterface { open, close, getSize };
}

const OstAaxViewInterface& getViewInterface() noexcept { return viewInterface; }

void closeViewOf (OstAaxInstance& instance)
{
    onMessageThread ([&]
    {
        return guardedCall ("Closing the view", [&]
        {
            // Resetting an empty pointer does nothing, so destroy can call this whether or not a
            // view is open.
            instance.openView.reset();
            return ostAaxOk;
        });
    });
}
}
