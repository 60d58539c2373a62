// The X server's pointer state is read through the framework's own X connection and symbols.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <juce_gui_basics/juce_gui_basics.h>

#include "LiveInputState.h"

namespace
{
    // Answers false whenever the state cannot be obtained, so callers need no separate error case.
    bool isSuperDown()
    {
       #if JUCE_LINUX || JUCE_BSD
        auto* windowSystem = juce::XWindowSystem::getInstance();
        auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;

        if (display == nullptr)
            return false;

        auto* x11 = juce::X11Symbols::getInstance();
        ::Window root = 0, child = 0;
        int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
        unsigned int mask = 0;

        // The display connection is shared with the framework, so the lock is held from here until
        // the function returns, covering the query.
        const juce::XWindowSystemUtilities::ScopedXLock xLock;

        // The query fails when the pointer is not on the default screen; the mask is then not
        // used. The coordinates and windows are required outputs that nothing reads.
        if (x11->xQueryPointer (display, x11->xRootWindow (display, x11->xDefaultScreen (display)),
                                &root, &child, &rootX, &rootY, &windowX, &windowY, &mask) == False)
            return false;

        return (mask & Mod4Mask) != 0;
       #else
        return false;
       #endif
    }
}

LiveInputState LiveInputState::now()
{
    // One snapshot supplies five of the fields, so they agree with each other; Super is queried
    // separately afterwards.
    const auto mods = juce::ModifierKeys::getCurrentModifiersRealtime();

    LiveInputState state;
    state.control = mods.isCtrlDown();
    state.shift = mods.isShiftDown();
    state.leftButton = mods.isLeftButtonDown();
    state.middleButton = mods.isMiddleButtonDown();
    state.rightButton = mods.isRightButtonDown();
    state.super = isSuperDown();
    return state;
}
