#include "PrivateXServer.h"

#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <thread>

namespace TestSupport
{
namespace
{
    pid_t spawn (const char* const* argv, int extraFd = -1)
    {
        const auto pid = fork();

        if (pid == 0)
        {
            if (extraFd >= 0 && extraFd != 3)
            {
                dup2 (extraFd, 3);
                close (extraFd);
            }

            execvp (argv[0], const_cast<char* const*> (argv));
            _exit (127);
        }

        return pid;
    }

    void stop (pid_t pid)
    {
        if (pid <= 0)
            return;

        kill (pid, SIGTERM);
        waitpid (pid, nullptr, 0);
    }
}

PrivateXServer::PrivateXServer()
{
    int fds[2];

    if (pipe (fds) != 0)
        return;

    // Xvfb writes the display number it picked once it accepts connections.
    const char* serverArgs[] = { "Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", nullptr };
    serverPid = spawn (serverArgs, fds[1]);
    close (fds[1]);

    std::string number;
    char c = 0;

    while (read (fds[0], &c, 1) == 1 && c != '\n')
        number += c;

    close (fds[0]);

    if (serverPid <= 0 || number.empty())
    {
        stop (serverPid);
        serverPid = -1;
        return;
    }

    displayNumber = std::atoi (number.c_str());
    const auto display = ":" + number;
    setenv ("DISPLAY", display.c_str(), 1);

    // The framework's windows need a window manager to map and take the focus.
    const char* managerArgs[] = { "matchbox-window-manager", "-use_titlebar", "no", nullptr };
    windowManagerPid = spawn (managerArgs);
    std::this_thread::sleep_for (std::chrono::milliseconds (200));
}

PrivateXServer::~PrivateXServer()
{
    stop (windowManagerPid);
    stop (serverPid);
}
}
