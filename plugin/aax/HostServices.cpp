/*
 * Keeps one mutex-guarded copy of the host's table, through which reports reach the host's trace
 * between start and stop.
 */
#include "HostServices.h"

#include <memory>
#include <mutex>

namespace Ostrel::aax
{
namespace
{
    std::mutex currentLock;
    std::unique_ptr<HostServices> current;
}

HostServices::HostServices (const OstAaxHostServices& servicesToWrap) noexcept : services (servicesToWrap) {}

void HostServices::start (const OstAaxHostServices& services)
{
    // Allocated before locking, so a throw leaves the earlier wrapper in place.
    auto created = std::make_unique<HostServices> (services);
    const std::lock_guard<std::mutex> lock (currentLock);
    current = std::move (created);
}

void HostServices::stop()
{
    const std::lock_guard<std::mutex> lock (currentLock);
    current.reset();
}

void HostServices::report (const juce::String& message)
{
    // Held through the trace call, so stop cannot destroy the wrapper mid-report; the mutex is not
    // recursive, so the host's trace must not re-enter here.
    const std::lock_guard<std::mutex> lock (currentLock);

    if (current != nullptr)
        current->trace (message);
}

void HostServices::trace (const juce::String& message) const
{
    if (services.trace != nullptr)
        services.trace (services.context, message.toRawUTF8());
}
}
