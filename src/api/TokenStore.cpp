/*
 * Keeps the session token in the keyring through a SecretBackend, with a private file in the data
 * folder as fallback. A flag in the settings file marks a keyring item that no longer counts.
 * write() tries the keyring first and falls back to the file. read() prefers a keyring item unless
 * the flag is set, and otherwise reads the file. The flag lets a stale item, one a failed write or
 * removal could not replace, be ignored and removed on a later read, so it never wins over the
 * file. readElsewhere() runs read() on a dedicated pool and hands back its result or its exception
 * through a future.
 */
#include "api/TokenStore.h"

#include "api/SyncError.h"
#include "base/Log.h"

#include <QDir>
#include <QFile>
#include <QPromise>
#include <QSettings>
#include <QThreadPool>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t ownerOnlyFile = 0600;
constexpr mode_t ownerOnlyFolder = 0700;

// Creates the folder and any missing parents for the owner alone, and narrows the folder
// itself to its owner when it already exists.
bool makeOwnerOnlyFolder(const QString &folder)
{
    // Walks the cleaned path one component at a time: for /a/b it makes /a and then /a/b, each
    // with 0700 before the umask. A component that already exists (EEXIST) is passed over.
    const QByteArray path = QFile::encodeName(QDir::cleanPath(folder));
    const QList<QByteArray> parts = path.split('/');
    QByteArray partial = path.startsWith('/') ? QByteArray("/") : QByteArray();
    for (const QByteArray &part : parts) {
        if (part.isEmpty())
            continue;
        if (!partial.isEmpty() && !partial.endsWith('/'))
            partial += '/';
        partial += part;
        if (::mkdir(partial.constData(), ownerOnlyFolder) != 0 && errno != EEXIST)
            return false;
    }
    struct stat status
    {};
    // lstat rather than stat: a symlink at the final path is seen as a link, not a folder, and
    // fails the check.
    if (::lstat(path.constData(), &status) != 0 || !S_ISDIR(status.st_mode))
        return false;
    // Narrowed only when the effective user owns the folder and some group or other bit is set;
    // the chmod result is not checked.
    if (status.st_uid == ::geteuid() && (status.st_mode & 077) != 0)
        ::chmod(path.constData(), ownerOnlyFolder);
    return true;
}

bool writeAll(int descriptor, const QByteArray &bytes)
{
    qsizetype written = 0;
    // write may take fewer bytes than offered, so this loops. EINTR is retried, and an error or a
    // zero count gives false.
    while (written < bytes.size()) {
        const ssize_t count =
            ::write(descriptor, bytes.constData() + written, size_t(bytes.size() - written));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        written += count;
    }
    return true;
}

QByteArray readFile(const QString &path)
{
    // With O_NOFOLLOW a symlink at the path fails to open, which reads as no file. Once QFile
    // takes the descriptor it closes it; if QFile cannot take it, it is closed here.
    const int descriptor =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0)
        return QByteArray();
    QFile file;
    QByteArray content;
    if (file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        content = file.readAll();
    else
        ::close(descriptor);
    return content;
}

// Token reads wait for the keyring on threads of their own.
QThreadPool &tokenReaders()
{
    static QThreadPool pool;
    return pool;
}

} // namespace

TokenStore::TokenStore(const QUrl &baseURL, std::shared_ptr<SecretBackend> secrets,
                       const QString &dataFolder, const QString &settingsFile)
    : m_service(serviceFor(baseURL))
    , m_secrets(std::move(secrets))
    , m_dataFolder(dataFolder)
    , m_settingsFile(settingsFile)
{}

QString TokenStore::serviceFor(const QUrl &baseURL)
{
    const QString host = baseURL.host(QUrl::FullyEncoded);
    // Example: host h gives clip.session.h, and a URL without a host gives clip.session.default.
    return QStringLiteral("clip.session.") + (host.isEmpty() ? QStringLiteral("default") : host);
}

QString TokenStore::fallbackPath() const
{
    // With the service above, this is the hidden file .clip.session.h in the data folder.
    return m_dataFolder + QStringLiteral("/.") + m_service;
}

QString TokenStore::endedKey() const
{
    return m_service + QStringLiteral(".itemEnded");
}

std::optional<QString> TokenStore::read() const
{
    using Status = SecretBackend::Lookup::Status;
    const bool ended = itemEnded();
    const SecretBackend::Lookup lookup = m_secrets->lookup(m_service);
    // Found with the flag set: the item is stale, so it is removed and the file answers. Found
    // without the flag: the file is now superseded, so it is deleted.
    switch (lookup.status) {
    case Status::Found:
        if (ended) {
            removeEndedItem();
            break;
        }
        QFile::remove(fallbackPath());
        return QString::fromUtf8(lookup.secret);
    // A locked or silent keyring without the flag may still hold the current token, so the caller
    // is told to wait and is not handed the file. With the flag set, the item is ignored.
    case Status::Locked:
        if (!ended)
            throw SyncError::keyringLocked();
        break;
    case Status::Silent:
        if (!ended)
            throw SyncError::keyringSilent();
        break;
    case Status::NotFound:
        if (ended)
            setItemEnded(false);
        break;
    case Status::NoService:
        break;
    }
    return readFallback();
}

QFuture<std::optional<QString>> TokenStore::readElsewhere() const
{
    // The promise is shared because the task is copied into the pool. The store is copied by
    // value, so the task does not depend on this object staying alive.
    auto promise = std::make_shared<QPromise<std::optional<QString>>>();
    promise->start();
    tokenReaders().start([store = *this, promise] {
        try {
            promise->addResult(store.read());
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return promise->future();
}

std::optional<QString> TokenStore::readFallback() const
{
    const QByteArray content = readFile(fallbackPath());
    // An empty file or one that is not valid UTF-8 counts as no token.
    if (content.isEmpty() || !content.isValidUtf8())
        return std::nullopt;
    return QString::fromUtf8(content);
}

void TokenStore::write(const QString &token) const
{
    const QByteArray bytes = token.toUtf8();
    // Removing first means a refused store does not leave the previous token behind as the item.
    // The flag below covers a removal that also failed.
    m_secrets->remove(m_service);
    const SecretBackend::Written written = m_secrets->store(m_service, bytes);
    if (written.stored) {
        setItemEnded(false);
        QFile::remove(fallbackPath());
        return;
    }
    qCCritical(Log::sync, "keychain write failed (%d); using file fallback", written.code);
    // Only a keyring that is there may hold an older item the file must win over; with none on
    // the bus, an item that turns up later is the one the user left there, and wins as before.
    if (m_secrets->lookup(m_service).status != SecretBackend::Lookup::Status::NoService)
        setItemEnded(true);
    writeFallback(bytes);
}

// Marked first: whatever happens next, the item no longer counts.
void TokenStore::clear() const
{
    setItemEnded(true);
    m_secrets->remove(m_service);
    QFile::remove(fallbackPath());
    // The flag is cleared only once a lookup confirms the item is gone; a locked or silent keyring
    // keeps it set.
    if (m_secrets->lookup(m_service).status == SecretBackend::Lookup::Status::NotFound)
        setItemEnded(false);
}

void TokenStore::removeEndedItem() const
{
    m_secrets->remove(m_service);
    if (m_secrets->lookup(m_service).status == SecretBackend::Lookup::Status::NotFound)
        setItemEnded(false);
}

bool TokenStore::itemEnded() const
{
    // Settings are opened fresh on each call, so a flag written through another TokenStore copy is
    // seen.
    const QSettings settings(m_settingsFile, QSettings::IniFormat);
    return settings.value(endedKey()).toBool();
}

void TokenStore::setItemEnded(bool ended) const
{
    QSettings settings(m_settingsFile, QSettings::IniFormat);
    // An unchanged flag skips the write; false removes the key instead of storing false.
    if (settings.value(endedKey()).toBool() == ended)
        return;
    if (ended)
        settings.setValue(endedKey(), true);
    else
        settings.remove(endedKey());
    settings.sync();
    if (settings.status() != QSettings::NoError)
        qCCritical(Log::sync, "the keyring item's end could not be noted in %s",
                   qPrintable(m_settingsFile));
}

void TokenStore::writeFallback(const QByteArray &token) const
{
    if (!makeOwnerOnlyFolder(m_dataFolder))
        return;
    // Created private from the start and moved into place whole.
    const QByteArray target = QFile::encodeName(fallbackPath());
    QByteArray temporary = target + ".XXXXXX";
    // mkostemp turns XXXXXX into a unique suffix in the same folder, so the rename replaces the
    // target in one step. On any failure the temporary file is unlinked and the old file stays.
    const int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0)
        return;
    const bool complete = ::fchmod(descriptor, ownerOnlyFile) == 0 && writeAll(descriptor, token) &&
                          ::fsync(descriptor) == 0;
    const bool closed = ::close(descriptor) == 0;
    if (!complete || !closed || ::rename(temporary.constData(), target.constData()) != 0)
        ::unlink(temporary.constData());
}
