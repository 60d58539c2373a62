/*
 * Creates a uniquely named configuration folder and directs XDG_CONFIG_HOME to it.
 */
#include "TemporaryConfigHome.h"

#include <cstdlib>
#include <string>

namespace TestSupport
{
TemporaryConfigHome::TemporaryConfigHome (const char* namePrefix)
{
    auto path = juce::File::getSpecialLocation (juce::File::tempDirectory)
                    .getChildFile (juce::String (namePrefix) + "-XXXXXX").getFullPathName().toStdString();

    // mkdtemp replaces the XXXXXX in place, so path holds the real folder name afterwards.
    if (mkdtemp (path.data()) == nullptr)
        return;

    folder = juce::File (juce::String::fromUTF8 (path.c_str()));
    valid = setenv ("XDG_CONFIG_HOME", path.c_str(), 1) == 0;
}

TemporaryConfigHome::~TemporaryConfigHome()
{
    // An empty folder means that mkdtemp failed.
    if (folder != juce::File())
        folder.deleteRecursively();
}
}
