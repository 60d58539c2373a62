#pragma once

#include <juce_core/juce_core.h>

/** Renders the demo mix through the bundle and reports the levels:  <Torvel.vst3> [output.wav].
    Returns the process's exit code. */
int runRenderCommand (const juce::StringArray& arguments);
