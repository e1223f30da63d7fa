/*
 * Takes an exclusive flock on a guard file next to the lock file, polling every 10 ms until it
 * succeeds or the patience runs out; closing the descriptor in the destructor releases the lock.
 */
#include "skills/LockFileGuard.h"

#include "skills/FileCalls.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr std::chrono::milliseconds pollInterval(10);

} // namespace

LockFileGuard::LockFileGuard(const QString &lockFile, std::chrono::milliseconds patience)
{
    const QString path = lockFile + QStringLiteral(".flock");
    FileCalls::makeFolders(QFileInfo(path).absolutePath());
    m_descriptor = ::open(FileCalls::encoded(path).constData(),
                          O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (m_descriptor < 0)
        FileCalls::fail(QStringLiteral("open lock guard"), path);

    const QDeadlineTimer deadline(patience);
    while (::flock(m_descriptor, LOCK_EX | LOCK_NB) != 0) {
        const int code = errno;
        // EINTR is retried like a busy lock; the descriptor is closed here because a constructor
        // that throws never runs the destructor.
        if ((code != EWOULDBLOCK && code != EINTR) || deadline.hasExpired()) {
            ::close(m_descriptor);
            FileCalls::fail(QStringLiteral("lock"), path, code);
        }
        QThread::msleep(pollInterval.count());
    }
}

LockFileGuard::~LockFileGuard()
{
    ::close(m_descriptor);
}
