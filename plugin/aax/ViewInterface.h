#pragma once

#include "OstAaxInterface.h"

namespace Ostrel::aax
{
/** The function table through which the host opens and closes instances' views. The calls come
    from the host's main thread and run on the library's message thread, where the editors live. */
const OstAaxViewInterface& getViewInterface() noexcept;

/** Closes the instance's open view, if any, on the message thread. */
void closeViewOf (OstAaxInstance& instance);
}
