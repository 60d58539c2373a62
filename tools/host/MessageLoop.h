#pragma once

/** Runs the message thread's queue on the calling thread for the given time, sleeping between
    events as a DAW's event loop does, so that the thread's CPU time is what its events cost. */
void runMessageLoopFor (int milliseconds);
