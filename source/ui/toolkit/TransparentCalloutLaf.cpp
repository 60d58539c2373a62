#include "TransparentCalloutLaf.h"

namespace OstDialog
{
TransparentCalloutLaf& TransparentCalloutLaf::getInstance()
{
    // Made on first use rather than at load time: the framework's colour constants that the base
    // look-and-feel reads are not guaranteed to be initialised before the library's own statics.
    static TransparentCalloutLaf instance;
    return instance;
}
}
