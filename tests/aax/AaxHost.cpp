/*
 * Loads the library, looks up its entry points and takes it through startup, registration,
 * shutdown and unloading. After construction either the library is loaded with its seven entry
 * points found, or the handle is null and the error is set. startAndRegister needs a loaded
 * library.
 */
#include "AaxHost.h"

#include <dlfcn.h>

namespace
{
    template <typename Function>
    bool resolve (void* library, const char* name, Function& function, std::string& error)
    {
        function = reinterpret_cast<Function> (dlsym (library, name));

        if (function == nullptr)
            error = std::string ("Missing entry point ") + name;

        return function != nullptr;
    }
}

AaxHost::AaxHost()
{
    // Comes back as the host argument of collectReport, so this object has to stay at its address
    // while the library may report.
    hostServices.context = this;
    hostServices.trace = collectReport;

    const auto path = libraryPath();
    library = dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL);

    if (library == nullptr)
    {
        error = "Cannot load " + path + ": " + dlerror();
        return;
    }

    // The chain stops at the first missing name, so the error tells which one it was.
    const auto resolved = resolve (library, "ACFStartup", entryPoints.startup, error)
                       && resolve (library, "ACFShutdown", entryPoints.shutdown, error)
                       && resolve (library, "ACFRegisterPlugin", entryPoints.registerPlugin, error)
                       && resolve (library, "ACFRegisterComponent", entryPoints.registerComponent, error)
                       && resolve (library, "ACFGetClassFactory", entryPoints.getClassFactory, error)
                       && resolve (library, "ACFCanUnloadNow", entryPoints.canUnloadNow, error)
                       && resolve (library, "ACFGetSDKVersion", entryPoints.getSdkVersion, error);

    if (! resolved)
    {
        dlclose (library);
        // Makes isLoaded false, so the destructor won't close the handle a second time.
        library = nullptr;
    }
}

AaxHost::~AaxHost()
{
    if (isLoaded())
        shutDownAndUnload();
}

bool AaxHost::exports (const char* symbol) const
{
    return isLoaded() && dlsym (library, symbol) != nullptr;
}

bool AaxHost::startAndRegister()
{
    if (entryPoints.startup (&hostServices) != ostAaxOk)
    {
        error = "ACFStartup failed";
        return false;
    }

    // Set before the registration, so that a failed registration is still followed by ACFShutdown.
    started = true;

    if (entryPoints.registerPlugin (&hostServices, &description) != ostAaxOk)
    {
        error = "ACFRegisterPlugin failed";
        return false;
    }

    return true;
}

bool AaxHost::shutDownAndUnload()
{
    if (! isLoaded())
        return false;

    if (started)
        entryPoints.shutdown (&hostServices);

    started = false;
    const auto path = libraryPath();
    const auto closed = dlclose (library) == 0;
    // Cleared so that a second call, or the destructor after an explicit one, does nothing.
    library = nullptr;

    // The loader keeps a library mapped while anything pins it; asking without loading tells.
    auto* stillLoaded = dlopen (path.c_str(), RTLD_NOW | RTLD_NOLOAD);

    // A successful RTLD_NOLOAD open adds a reference of its own, which this gives back.
    if (stillLoaded != nullptr)
        dlclose (stillLoaded);

    return closed && stillLoaded == nullptr;
}

void AaxHost::collectReport (void* host, const char* message)
{
    // A null message is kept as an empty string, since a std::string can't be built from null.
    static_cast<AaxHost*> (host)->reports.emplace_back (message != nullptr ? message : "");
}
