#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace Ostrel::aax
{
/** Keeps the framework running while an object of the library lives: the framework starts with the
    first session and shuts down with the last, so the host may unload the library afterwards.

    On Linux no host loop dispatches the framework's messages, so the sessions share the framework's
    own plug-in message thread, which runs the processors' timers as it does under the VST3 wrapper.
*/
class FrameworkSession
{
public:
    FrameworkSession();
    ~FrameworkSession();

private:
    struct Resources;
    std::unique_ptr<Resources> resources;

    JUCE_DECLARE_NON_COPYABLE (FrameworkSession)
};
}
