#pragma once

#include "OstAaxInterface.h"

#include <string>
#include <vector>

/** The project's AAX test host: loads `Torvel AAX` with dlopen, as an AAX host does on this platform,
    and calls its entry points with host services that collect the library's reports. */
class AaxHost
{
public:
    /** Loads the library that the build names; see isLoaded and getError. */
    AaxHost();

    /** Shuts the library down and unloads it when that has not happened yet. */
    ~AaxHost();

    bool isLoaded() const noexcept { return library != nullptr; }
    const std::string& getError() const noexcept { return error; }

    /** The library's entry points, resolved by name. */
    struct EntryPoints
    {
        decltype (&ACFStartup) startup = nullptr;
        decltype (&ACFShutdown) shutdown = nullptr;
        decltype (&ACFRegisterPlugin) registerPlugin = nullptr;
        decltype (&ACFRegisterComponent) registerComponent = nullptr;
        decltype (&ACFGetClassFactory) getClassFactory = nullptr;
        decltype (&ACFCanUnloadNow) canUnloadNow = nullptr;
        decltype (&ACFGetSDKVersion) getSdkVersion = nullptr;
    };

    const EntryPoints& acf() const noexcept { return entryPoints; }

    /** True when the library exports a symbol of that (mangled) name. */
    bool exports (const char* symbol) const;

    /** ACFStartup, then ACFRegisterPlugin into the host's description; false with the error set when
        either fails. */
    bool startAndRegister();

    const OstAaxEffectDescription& getDescription() const noexcept { return description; }

    /** The services handed to the library, and the reports it sent to them. */
    const OstAaxHostServices* services() const noexcept { return &hostServices; }
    const std::vector<std::string>& getReports() const noexcept { return reports; }

    /** ACFShutdown, then dlclose; true when the library is gone from the process afterwards. */
    bool shutDownAndUnload();

    /** The built library. */
    static std::string libraryPath() { return TORVEL_AAX_LIBRARY; }

private:
    static void collectReport (void* host, const char* message);

    void* library = nullptr;
    std::string error;
    EntryPoints entryPoints;
    OstAaxHostServices hostServices {};
    std::vector<std::string> reports;
    OstAaxEffectDescription description {};
    bool started = false;
};
