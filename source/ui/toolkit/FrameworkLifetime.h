#pragma once

#include <juce_events/juce_events.h>

/** One `Contents` for as long as the framework runs in this library: made at the first request and
    deleted when the framework shuts down (`juce::shutdownJuce_GUI`, once the library's last plug-in
    instance has gone), as the framework's own image and typeface caches are. A request after that,
    when a host creates a new instance and the framework starts again, makes a new one.

    Nothing of the plug-in draws once the framework has shut down, so what it keeps for drawing needs
    to live no longer; and what is released there is gone before the leak detector counts at unload.
    A reference from get() stays valid until the shutdown. Message thread only.
*/
template <typename Contents>
class FrameworkLifetime final : private juce::DeletedAtShutdown
{
public:
    /** The contents of the running framework, made on the first request. */
    static Contents& get()
    {
        if (current == nullptr)
            current = new FrameworkLifetime();

        return current->contents;
    }

private:
    FrameworkLifetime() = default;
    ~FrameworkLifetime() override { current = nullptr; }

    Contents contents;
    static inline FrameworkLifetime* current = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FrameworkLifetime)
};
