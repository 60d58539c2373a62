#pragma once

#include <juce_core/juce_core.h>

/** Where the operating system keeps per-user application data. */
namespace PlatformFolders
{
    /** The per-user application-data folder (not created here). On Linux that is $XDG_CONFIG_HOME
        when it holds an absolute path, else ~/.config; the result is empty when no folder can be
        determined.
    */
    juce::File getUserApplicationDataFolder();
}
