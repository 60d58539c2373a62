#pragma once

#include "HostServices.h"
#include "OstAaxInterface.h"

#include <exception>

namespace Ostrel::aax
{
/** Runs a main-thread call of the host's so that no exception crosses into the host: a throwing call
    is reported to the host's trace and returns ostAaxFailed. */
template <typename Call>
OstAaxResult guardedCall (const char* what, Call&& call)
{
    try
    {
        return call();
    }
    catch (const std::exception& e)
    {
        HostServices::report (juce::String (what) + " failed: " + e.what());
    }
    catch (...)
    {
        HostServices::report (juce::String (what) + " failed");
    }

    return ostAaxFailed;
}
}
