// The library's entry points, with C linkage: the only symbols `Torvel AAX` exports.

#include "EffectDescriber.h"
#include "GuardedCall.h"
#include "HostServices.h"
#include "LiveObject.h"
#include "OstAaxInterface.h"

using namespace Ostrel::aax;

extern "C"
{
OstAaxResult ACFStartup (const OstAaxHostServices* host)
{
    if (host == nullptr)
        return ostAaxInvalidArgument;

    // An allocation failure in start becomes ostAaxFailed here instead of an exception crossing
    // the C boundary.
    return guardedCall ("Starting", [&]
    {
        HostServices::start (*host);
        return ostAaxOk;
    });
}

OstAaxResult ACFShutdown (const OstAaxHostServices*)
{
    // Reports made after this are dropped until another ACFStartup.
    HostServices::stop();
    return ostAaxOk;
}

OstAaxResult ACFRegisterPlugin (const OstAaxHostServices*, OstAaxEffectDescription* description)
{
    if (description == nullptr)
        return ostAaxInvalidArgument;

    return guardedCall ("Describing the effect", [&]
    {
        // describe resets the whole description first, so on refusal it still carries the identity
        // fields, with numComponents at zero.
        if (EffectDescriber::describe (*description))
            return ostAaxOk;

        HostServices::report ("The processor accepts none of the layouts offered");
        return ostAaxFailed;
    });
}

OstAaxResult ACFRegisterComponent (const OstAaxHostServices*, uint32_t, void**)
{
    // Accepts the call without registering anything and leaves the out pointer untouched.
    return ostAaxOk;
}

OstAaxResult ACFGetClassFactory (const OstAaxHostServices*, OstAaxTypeId, void** factory)
{
    // Cleared so that a caller ignoring the result code finds null, not a stale pointer.
    if (factory != nullptr)
        *factory = nullptr;

    return ostAaxNotImplemented;
}

int32_t ACFCanUnloadNow (const OstAaxHostServices*)
{
    // A count, not a result code: zero when no LiveObject is counted.
    return LiveObject::count();
}

OstAaxResult ACFGetSDKVersion (uint64_t* version)
{
    if (version == nullptr)
        return ostAaxInvalidArgument;

    *version = OST_AAX_SDK_VERSION;
    return ostAaxOk;
}
}
