#include "PrivateXServer.h"

#include <csignal>
#include <fcntl.h>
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
    // Programs without a DISPLAY look for :0 (the framework among them, in test processes that start
    // no server of their own), so the private servers keep off it and its neighbours: no test process
    // ever talks to another's server, which goes away when that process ends.
    constexpr int firstDisplay = 20;
    constexpr int displaysToTry = 500;

    pid_t spawn (const char* const* argv, int extraFd = -1, bool quiet = false)
    {
        const auto pid = fork();

        if (pid == 0)
        {
            if (extraFd >= 0 && extraFd != 3)
            {
                dup2 (extraFd, 3);
                close (extraFd);
            }

            if (quiet)
                if (const auto devNull = open ("/dev/null", O_WRONLY); devNull >= 0)
                    dup2 (devNull, 2);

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
    for (int number = firstDisplay; number < firstDisplay + displaysToTry && displayNumber < 0; ++number)
        startServer (number);

    if (displayNumber < 0)
        return;

    const auto display = ":" + std::to_string (displayNumber);
    setenv ("DISPLAY", display.c_str(), 1);

    // The framework's windows need a window manager to map and take the focus.
    const char* managerArgs[] = { "matchbox-window-manager", "-use_titlebar", "no", nullptr };
    windowManagerPid = spawn (managerArgs);
    std::this_thread::sleep_for (std::chrono::milliseconds (200));
}

void PrivateXServer::startServer (int number)
{
    int fds[2];

    if (pipe (fds) != 0)
        return;

    // Xvfb writes the display number once it accepts connections, and exits without writing when
    // another server holds that display.
    const auto name = ":" + std::to_string (number);
    const char* serverArgs[] = { "Xvfb", name.c_str(), "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", nullptr };
    // A display held by another server is tried and passed over; its complaint is no news.
    const auto pid = spawn (serverArgs, fds[1], true);
    close (fds[1]);

    std::string written;
    char c = 0;

    while (read (fds[0], &c, 1) == 1 && c != '\n')
        written += c;

    close (fds[0]);

    if (pid <= 0 || written.empty())
    {
        stop (pid);
        return;
    }

    serverPid = pid;
    displayNumber = std::atoi (written.c_str());
}

PrivateXServer::~PrivateXServer()
{
    stop (windowManagerPid);
    stop (serverPid);
}
}
