#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

/** The plug-in's own view inside a hosted editor. On Linux the framework's host shows a plug-in's
    view as a foreign X window embedded (XEmbed) in a window of the host's; the plug-in draws into its
    window with its own copy of the framework, out of the host's reach.
*/
namespace EmbeddedView
{
    /** The area of the embedded window in the hosted editor's coordinates: what the plug-in's view
        occupies, whatever size the host gives the editor; empty when the editor embeds nothing. */
    juce::Rectangle<int> boundsIn (juce::AudioProcessorEditor& hostedEditor);

    /** True once the plug-in has created its window inside the host's and the X server maps it. */
    bool isMapped (juce::AudioProcessorEditor& hostedEditor);

    /** Hands the keyboard to the plug-in's window, as a DAW does when its editor window becomes the
        active one: the X server then sends key presses to the plug-in rather than to the host. */
    void giveKeyboardFocus (juce::AudioProcessorEditor& hostedEditor);

    /** Where the X server has the embedded window's top left on the screen right now: unlike the
        framework's idea of a component's position, it has no lag behind a window manager that has
        just moved the window. Nothing when the editor embeds nothing. */
    std::optional<juce::Point<int>> screenPosition (juce::AudioProcessorEditor& hostedEditor);
}
