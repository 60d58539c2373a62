#include "PlatformFolders.h"

#include <cstdlib>

juce::File PlatformFolders::getUserApplicationDataFolder()
{
   #if JUCE_LINUX || JUCE_BSD
    // The framework looks this folder up in user-dirs.dirs only, so the environment variable that
    // the XDG base-directory rules define is read here; relative values are ignored, as those rules say.
    if (const auto* configHome = std::getenv ("XDG_CONFIG_HOME"))
    {
        const auto path = juce::String::fromUTF8 (configHome);

        if (juce::File::isAbsolutePath (path))
            return juce::File (path);
    }
   #endif

    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
}
