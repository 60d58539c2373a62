#pragma once

#include "OstAaxInterface.h"

#include <juce_core/juce_core.h>

namespace Ostrel::aax
{
/** The library's wrapper of the host's services: created by ACFStartup, released by ACFShutdown. */
class HostServices
{
public:
    /** Creates the wrapper from the host's table (copied), replacing any earlier one. */
    static void start (const OstAaxHostServices& services);

    /** Releases the wrapper; reports go nowhere afterwards. */
    static void stop();

    /** Passes a report of a refused call to the host's trace, when the host has one (main thread). */
    static void report (const juce::String& message);

    explicit HostServices (const OstAaxHostServices& services) noexcept;

private:
    void trace (const juce::String& message) const;

    OstAaxHostServices services;

    JUCE_DECLARE_NON_COPYABLE (HostServices)
};
}
