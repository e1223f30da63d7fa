#pragma once

#include <QString>

#include <sys/types.h>

// An Xvfb server on a display number it picks itself, ended with this object or,
// should the test process die, with it.
class VirtualDisplay
{
public:
    VirtualDisplay();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay &) = delete;
    VirtualDisplay &operator=(const VirtualDisplay &) = delete;

    // ":N"; empty when the server did not start.
    const QString &name() const { return m_name; }

    // Points the Qt of this process, and the programs it starts, at the display, with no
    // session bus (Qt programs would start one that outlives them). False, with a line on
    // stderr, when the server did not start.
    bool serveThisProcess() const;

private:
    pid_t m_pid = -1;
    QString m_name;
};
