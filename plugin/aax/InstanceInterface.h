#pragma once

#include "OstAaxInterface.h"

namespace Ostrel::aax
{
/** The function table through which the host creates and drives instances. */
const OstAaxInstanceInterface& getInstanceInterface() noexcept;

/** The native process procedure of every component (audio thread). */
OstAaxResult processNative (const OstAaxProcessContext* context);
}
