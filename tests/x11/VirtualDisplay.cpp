/*
 * Starts Xvfb as a child process and learns its display number through a pipe, which Xvfb writes
 * to on its own once it accepts clients. The number is read with a scaled deadline. The resulting
 * name is what serveThisProcess() puts into the environment, and the destructor kills the server.
 */
#include "x11/VirtualDisplay.h"

#include "common/TestBuild.h"
#include "x11/ChildProcess.h"

#include <QDeadlineTimer>

#include <cstdio>
#include <poll.h>
#include <unistd.h>

VirtualDisplay::VirtualDisplay()
{
    int channel[2];
    // Without a pipe no server starts, so m_pid stays -1 and m_name stays empty.
    if (pipe(channel) != 0)
        return;
    // Xvfb writes the display number it chose to this descriptor once it accepts clients.
    m_pid = spawnChild({QStringLiteral("Xvfb"), QStringLiteral("-displayfd"),
                        QString::number(channel[1]), QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp"), QStringLiteral("-noreset")},
                       channel[1]);
    // The parent's copy of the write end is closed so that a dying Xvfb leaves the pipe at end of
    // file instead of blocking the read.
    close(channel[1]);

    QByteArray number;
    const QDeadlineTimer deadline(TestBuild::scaledMs(30'000));
    while (!number.endsWith('\n') && !deadline.hasExpired()) {
        pollfd readable{channel[0], POLLIN, 0};
        // A time-out or a poll error ends the wait, and so does end of file on the read below.
        if (poll(&readable, 1, int(deadline.remainingTime())) <= 0)
            break;
        char chunk[16];
        const ssize_t count = read(channel[0], chunk, sizeof chunk);
        if (count <= 0)
            break;
        number.append(chunk, count);
    }
    close(channel[0]);
    if (number.endsWith('\n'))
        m_name = u':' + QString::fromLatin1(number.trimmed());
}

VirtualDisplay::~VirtualDisplay()
{
    endChild(m_pid);
}

bool VirtualDisplay::serveThisProcess() const
{
    if (m_name.isEmpty()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return false;
    }
    qputenv("DISPLAY", m_name.toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    // A disabled session bus address keeps Qt programs from starting one.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    return true;
}
