#pragma once

/** The keyboard and mouse state of the system at this moment, not that of the event being handled.
    Where the plug-in's own platform would ask for the asynchronous key state, this reads the
    framework's real-time modifier keys and mouse buttons; the Super keys (the platform's "Windows"
    keys, which the framework does not track) come from the X server's pointer state, where they
    are the Mod4 modifier. Message thread only.
*/
struct LiveInputState
{
    bool control = false;
    bool shift = false;
    bool super = false;
    bool leftButton = false;
    bool middleButton = false;
    bool rightButton = false;

    /** The state now; everything up when there is no display. */
    static LiveInputState now();
};
