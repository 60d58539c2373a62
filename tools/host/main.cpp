// The project's host program: loads the built bundle through the framework's VST3 hosting, as a DAW
// does, and either renders the demo mix through it or opens its editor in a window.
#include "EditorCommand.h"
#include "RenderCommand.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
    constexpr const char* usage =
        "usage: TorvelHost <Torvel.vst3> [output.wav]\n"
        "       TorvelHost --editor <Torvel.vst3> [--seconds N] [--screenshot out.png]\n"
        "                  [--set \"Parameter name=text\"]... [--click X,Y]... [--key KEYS]...\n"
        "  --editor      open the editor in a window with the demo mix playing through it\n"
        "  --seconds     how long to keep it open after the last click or key (default 3)\n"
        "  --screenshot  save a picture of the editor as the screen shows it, at the end\n"
        "  --set         set a host parameter by its name and text before the editor opens\n"
        "  --click       click the editor at X,Y (its own pixels) through xdotool, in order\n"
        "  --key         press keys (xdotool names, such as i or shift+Right) on the editor, in order\n";
}

int main (int argc, char** argv)
{
    juce::StringArray arguments;

    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    if (arguments.isEmpty() || arguments[0] == "--help")
    {
        std::cerr << usage;
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI framework;

    if (arguments[0] == "--editor")
    {
        arguments.remove (0);
        return runEditorCommand (arguments);
    }

    return runRenderCommand (arguments);
}
