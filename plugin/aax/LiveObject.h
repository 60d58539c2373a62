#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

namespace Ostrel::aax
{
/** Counts the library's objects that a host holds, so that the host can tell when the library may be
    unloaded. Each such object carries one as a member. */
class LiveObject
{
public:
    LiveObject() noexcept;
    ~LiveObject();

    /** The number of objects alive now; any thread. */
    static int count() noexcept;

private:
    static std::atomic<int> live;

    JUCE_DECLARE_NON_COPYABLE (LiveObject)
};
}
