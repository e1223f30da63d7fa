/*
 * Keeps spooled bytes in a file with no name. create makes the file with mkostemp in the folder,
 * or in the system's temporary folder, and unlinks the name at once, so only the descriptor
 * reaches it and the destructor's close frees its space. append writes at the tracked size after
 * asking the folder's room check. read copies a range back. Both pass explicit offsets to pwrite
 * and pread, so no shared file position carries between calls.
 */
#include "server/net/SpoolFile.h"

#include "server/core/ServerLog.h"

#include <QDir>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

std::unique_ptr<SpoolFile> SpoolFile::create(const Folder &folder)
{
    const QString place = folder.path.isEmpty() ? QDir::tempPath() : folder.path;
    QByteArray pattern = QDir(place).filePath(QStringLiteral("spool-XXXXXX")).toLocal8Bit();
    // mkostemp rewrites the XXXXXX in pattern in place with the name it made, which the unlink
    // below needs; O_CLOEXEC keeps the descriptor out of child processes.
    const int descriptor = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (descriptor < 0) {
        qCWarning(serverLog, "cannot make a spool file in %s: %s", qPrintable(place),
                  std::strerror(errno));
        return nullptr;
    }
    ::unlink(pattern.constData());
    return std::unique_ptr<SpoolFile>(new SpoolFile(descriptor, folder.hasRoomFor));
}

SpoolFile::SpoolFile(int descriptor, std::function<bool(qint64 bytes)> hasRoomFor)
    : m_descriptor(descriptor)
    , m_hasRoomFor(std::move(hasRoomFor))
{}

SpoolFile::~SpoolFile()
{
    ::close(m_descriptor);
}

bool SpoolFile::append(const QByteArray &bytes)
{
    // Judged as the bytes arrive: the peer is refused as when a budget has no room for it.
    if (m_hasRoomFor && !m_hasRoomFor(bytes.size()))
        return false;
    qsizetype done = 0;
    while (done < bytes.size()) {
        // Each pass writes at m_size + done, so after a short write the next pass resumes right
        // after the bytes already taken.
        const ssize_t wrote = ::pwrite(m_descriptor, bytes.constData() + done,
                                       size_t(bytes.size() - done), off_t(m_size + done));
        if (wrote < 0 && errno == EINTR)
            continue;
        // A write of zero bytes is treated as a full disk. Either way m_size stays put, so the
        // next append writes over the partial bytes.
        if (wrote <= 0) {
            qCWarning(serverLog, "writing a spool file failed: %s",
                      wrote < 0 ? std::strerror(errno) : "no room");
            return false;
        }
        done += wrote;
    }
    m_size += done;
    return true;
}

QByteArray SpoolFile::read(qint64 offset, qint64 most) const
{
    // Sized to what lies between offset and the end, capped at most. Size 100, offset 90, most 50
    // gives 10 bytes; an offset at or past the end gives none.
    QByteArray bytes(qsizetype(std::clamp<qint64>(m_size - offset, 0, most)), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::pread(m_descriptor, bytes.data() + done, size_t(bytes.size() - done),
                                    off_t(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            qCWarning(serverLog, "reading a spool file failed: %s",
                      got < 0 ? std::strerror(errno) : "cut short");
            break;
        }
        done += got;
    }
    // Drops the unread tail after a failed or short read.
    bytes.truncate(done);
    return bytes;
}
