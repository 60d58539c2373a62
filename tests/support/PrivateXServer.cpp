#include "PrivateXServer.h"

#include <csignal>
#include <fcntl.h>
#include <cstdio>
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

            // Not the test's output: a server left behind by a test process that crashed would hold
            // it open, and CTest waits for it to close. A display held by another server is tried and
            // passed over, and its complaint is no news either.
            if (const auto devNull = open ("/dev/null", O_RDWR); devNull >= 0)
            {
                dup2 (devNull, STDOUT_FILENO);
                dup2 (devNull, STDERR_FILENO);
                close (devNull);
            }

            execvp (argv[0], const_cast<char* const*> (argv));
            _exit (127);
        }

        return pid;
    }

    // A window manager that starts after a test has mapped its window takes that window over later,
    // moving the focus and the pointer's window under the test's feet: wait until it has announced
    // itself on the root window (the property is on the display in DISPLAY).
    bool windowManagerIsRunning()
    {
        // Bounded: on a loaded machine a new connection to a server that has only just started may
        // now and then never get its setup reply, and the query would wait for ever; the next one
        // gets through.
        auto* pipe = popen ("timeout 2 xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null", "r");

        if (pipe == nullptr)
            return false;

        std::string output;
        char buffer[256];

        while (fgets (buffer, sizeof (buffer), pipe) != nullptr)
            output += buffer;

        pclose (pipe);
        return output.find ("window id") != std::string::npos;
    }

    void stop (pid_t pid)
    {
        if (pid <= 0)
            return;

        // A server that takes the signal just before it goes to sleep sleeps on, for up to ten
        // minutes on an idle display: it is told again until it goes, and killed if it never does.
        constexpr int signals = 50, pollsPerSignal = 10;
        constexpr auto pollInterval = std::chrono::milliseconds (10);

        for (int signal = 0; signal < signals; ++signal)
        {
            kill (pid, SIGTERM);

            for (int poll = 0; poll < pollsPerSignal; ++poll)
            {
                if (waitpid (pid, nullptr, WNOHANG) == pid)
                    return;

                std::this_thread::sleep_for (pollInterval);
            }
        }

        kill (pid, SIGKILL);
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
    // It may fail to connect to a server that has only just started; then it is started again.
    for (int start = 0; start < 3 && ! windowManagerIsRunning(); ++start)
    {
        windowManagerPid = spawn (managerArgs);

        for (int poll = 0; poll < 200 && ! windowManagerIsRunning(); ++poll)
        {
            if (waitpid (windowManagerPid, nullptr, WNOHANG) == windowManagerPid)
            {
                windowManagerPid = -1;
                break;
            }

            std::this_thread::sleep_for (std::chrono::milliseconds (25));
        }

        if (! windowManagerIsRunning() && start < 2)
        {
            stop (windowManagerPid);
            windowManagerPid = -1;
        }
    }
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
    const auto pid = spawn (serverArgs, fds[1]);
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
