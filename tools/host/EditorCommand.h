#pragma once

#include <juce_core/juce_core.h>

/** Opens the bundle's editor in a window with audio running and, after the given time, saves a
    picture of it:  --editor <Torvel.vst3> [--seconds N] [--screenshot out.png] [--set "Name=text"]...
    [--click X,Y]... [--key KEYS]...  Returns the process's exit code. */
int runEditorCommand (const juce::StringArray& arguments);
