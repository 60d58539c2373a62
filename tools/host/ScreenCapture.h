#pragma once

#include <juce_graphics/juce_graphics.h>

/** Pictures of the X display as the screen shows it. A hosted plug-in's editor lives in an X window
    of its own, embedded in the host's, so only the screen holds what it drew: a snapshot of the
    host's components shows none of it.
*/
namespace ScreenCapture
{
    /** The pixels of an area of the current display (DISPLAY), every window drawn into it; an invalid
        image when the display cannot be opened or the area does not lie wholly on the screen. */
    juce::Image grab (juce::Rectangle<int> screenArea);

    /** True when some pixel differs from the first one: a window that has painted its content, rather
        than the flat fill of a window that has not. */
    bool hasContent (const juce::Image& image);
}
