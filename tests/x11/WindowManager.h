#pragma once

#include <sys/types.h>

// An openbox window manager on the test's display.
class WindowManager
{
public:
    WindowManager() = default;
    ~WindowManager() { stop(); }
    WindowManager(const WindowManager &) = delete;
    WindowManager &operator=(const WindowManager &) = delete;

    // True once it manages the screen and maps the windows shown from then on.
    bool start();
    // Kills it at once; like a crashed one, it leaves its announcement on the root window.
    // Returns once the server has let go of it.
    void stop();
    // Stops and resumes it, as a busy machine would: while paused it handles nothing.
    void pause();
    void resume();

private:
    pid_t m_pid = -1;
};
