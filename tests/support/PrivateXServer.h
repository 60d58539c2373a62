#pragma once

#include <sys/types.h>

namespace TestSupport
{
/** A private X server (Xvfb) with a window manager for the tests of one process: real windows, focus
    and X input without a screen. Starting it sets DISPLAY for the process; destroying it stops both
    programs. Parallel test processes each get a display of their own.
*/
class PrivateXServer
{
public:
    PrivateXServer();
    ~PrivateXServer();

    /** False when Xvfb could not be started; the process then keeps the DISPLAY it had. */
    bool isRunning() const noexcept { return displayNumber >= 0; }
    int getDisplayNumber() const noexcept { return displayNumber; }

private:
    void startServer (int number);

    pid_t serverPid = -1;
    pid_t windowManagerPid = -1;
    int displayNumber = -1;
};
}
