#include "PlatformFolders.h"

#include <cstdlib>

juce::File PlatformFolders::getUserApplicationDataFolder()
{
   #if JUCE_LINUX || JUCE_BSD
    // The framework looks this folder up in user-dirs.dirs only, so the environment variable that
    // the XDG base-directory rules define is read here. Only absolute paths count, as those rules
    // say; the framework would also take a leading "~" for one.
    if (const auto* configHome = std::getenv ("XDG_CONFIG_HOME"))
    {
        const auto path = juce::String::fromUTF8 (configHome);

        if (path.startsWithChar ('/'))
            return juce::File (path);
    }
   #endif

    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
}
