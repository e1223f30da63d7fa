#include "x11/WindowManager.h"

#include "platform/X11Connection.h"
#include "x11/ChildProcess.h"

#include <QtTest/QTest>

bool WindowManager::start()
{
    const std::optional<X11Connection> x11 = X11Connection::ofApplication();
    if (!x11)
        return false;
    m_pid = spawnChild({QStringLiteral("openbox"), QStringLiteral("--sm-disable")});
    return QTest::qWaitFor([&x11] { return x11->windowManagerRunning(); }, 20'000);
}

void WindowManager::stop()
{
    endChild(m_pid);
    m_pid = -1;
}
