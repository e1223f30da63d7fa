#include "skills/PlainTree.h"

#include "skills/FileCalls.h"
#include "skills/SkillInstallError.h"

#include <QByteArrayList>
#include <QDir>
#include <QFileInfo>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr mode_t folderMode = 0755;
constexpr mode_t plainFileMode = 0644;
constexpr mode_t programFileMode = 0755;
constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// An open folder; `path` names it in errors.
class Folder
{
public:
    Folder(int parent, const QByteArray &name, const QString &path)
        : m_path(path)
        , m_descriptor(::openat(parent, name.constData(), folderFlags))
    {
        if (m_descriptor < 0)
            FileCalls::fail(QStringLiteral("open folder"), path);
    }
    Folder(const Folder &) = delete;
    Folder &operator=(const Folder &) = delete;
    ~Folder() { ::close(m_descriptor); }

    int descriptor() const { return m_descriptor; }
    const QString &path() const { return m_path; }
    QString pathOf(const QByteArray &name) const { return m_path + u'/' + QFile::decodeName(name); }

    // The entries' names, read in full before any is touched.
    QByteArrayList names() const
    {
        const int copy = ::dup(m_descriptor);
        DIR *listing = copy < 0 ? nullptr : ::fdopendir(copy);
        if (listing == nullptr) {
            const int code = errno;
            if (copy >= 0)
                ::close(copy);
            FileCalls::fail(QStringLiteral("list folder"), m_path, code);
        }
        QByteArrayList found;
        errno = 0;
        while (const dirent *item = ::readdir(listing)) {
            const QByteArray name(item->d_name);
            if (name != "." && name != "..")
                found.append(name);
            errno = 0;
        }
        const int code = errno;
        ::closedir(listing);
        if (code != 0)
            FileCalls::fail(QStringLiteral("list folder"), m_path, code);
        return found;
    }

    struct stat entry(const QByteArray &name) const
    {
        struct stat status
        {};
        if (::fstatat(m_descriptor, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
            FileCalls::fail(QStringLiteral("lstat"), pathOf(name));
        return status;
    }

private:
    QString m_path;
    int m_descriptor;
};

class Descriptor
{
public:
    explicit Descriptor(int descriptor)
        : m_descriptor(descriptor)
    {}
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    int get() const { return m_descriptor; }

private:
    int m_descriptor;
};

void checkEntries(const Folder &folder, const QString &prefix)
{
    for (const QByteArray &name : folder.names()) {
        const QString relative = prefix + QFile::decodeName(name);
        const struct stat status = folder.entry(name);
        if (S_ISDIR(status.st_mode))
            checkEntries(Folder(folder.descriptor(), name, folder.pathOf(name)), relative + u'/');
        else if (!S_ISREG(status.st_mode))
            throw SkillInstallError::unsafeContent(relative);
    }
}

void writeAll(int descriptor, const char *bytes, size_t size, const QString &path)
{
    while (size > 0) {
        const ssize_t written = ::write(descriptor, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            FileCalls::fail(QStringLiteral("write"), path);
        bytes += written;
        size -= size_t(written);
    }
}

void copyFile(const Folder &from, const Folder &to, const QByteArray &name, const QString &relative)
{
    const QString path = from.pathOf(name);
    const Descriptor source(::openat(from.descriptor(), name.constData(),
                                     O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (source.get() < 0) {
        if (errno == ELOOP)
            throw SkillInstallError::unsafeContent(relative);
        FileCalls::fail(QStringLiteral("open"), path);
    }
    struct stat status
    {};
    if (::fstat(source.get(), &status) != 0)
        FileCalls::fail(QStringLiteral("fstat"), path);
    if (!S_ISREG(status.st_mode))
        throw SkillInstallError::unsafeContent(relative);

    const mode_t mode = (status.st_mode & 0111) != 0 ? programFileMode : plainFileMode;
    const QString targetPath = to.pathOf(name);
    const Descriptor target(::openat(to.descriptor(), name.constData(),
                                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (target.get() < 0)
        FileCalls::fail(QStringLiteral("create"), targetPath);
    if (::fchmod(target.get(), mode) != 0)
        FileCalls::fail(QStringLiteral("chmod"), targetPath);

    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(source.get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            FileCalls::fail(QStringLiteral("read"), path);
        if (count == 0)
            break;
        writeAll(target.get(), buffer, size_t(count), targetPath);
    }
}

void makeFolder(int parent, const QByteArray &name, const QString &path)
{
    if (::mkdirat(parent, name.constData(), folderMode) != 0)
        FileCalls::fail(QStringLiteral("create folder"), path);
}

void copyEntries(const Folder &from, const Folder &to, const QString &prefix)
{
    if (::fchmod(to.descriptor(), folderMode) != 0)
        FileCalls::fail(QStringLiteral("chmod"), to.path());
    for (const QByteArray &name : from.names()) {
        const QString relative = prefix + QFile::decodeName(name);
        const struct stat status = from.entry(name);
        if (S_ISDIR(status.st_mode)) {
            makeFolder(to.descriptor(), name, to.pathOf(name));
            copyEntries(Folder(from.descriptor(), name, from.pathOf(name)),
                        Folder(to.descriptor(), name, to.pathOf(name)), relative + u'/');
        } else if (S_ISREG(status.st_mode)) {
            copyFile(from, to, name, relative);
        } else {
            throw SkillInstallError::unsafeContent(relative);
        }
    }
}

// A folder without read, write or search permission for its owner cannot be emptied; the
// change goes through the descriptor's /proc entry, so it reaches the very folder looked at
// and never a link put in its place.
void openUp(int parent, const QByteArray &name, const struct stat &status, const QString &path)
{
    if ((status.st_mode & S_IRWXU) == S_IRWXU)
        return;
    const Descriptor handle(
        ::openat(parent, name.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (handle.get() < 0)
        FileCalls::fail(QStringLiteral("open folder"), path);
    const QByteArray procPath = "/proc/self/fd/" + QByteArray::number(handle.get());
    if (::chmod(procPath.constData(), (status.st_mode & 07777) | S_IRWXU) != 0)
        FileCalls::fail(QStringLiteral("chmod"), path);
}

void removeEntry(int parent, const QByteArray &name, const QString &path)
{
    struct stat status
    {};
    if (::fstatat(parent, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return;
        FileCalls::fail(QStringLiteral("lstat"), path);
    }
    if (S_ISDIR(status.st_mode)) {
        openUp(parent, name, status, path);
        const Folder folder(parent, name, path);
        for (const QByteArray &child : folder.names())
            removeEntry(folder.descriptor(), child, folder.pathOf(child));
    }
    const int flags = S_ISDIR(status.st_mode) ? AT_REMOVEDIR : 0;
    if (::unlinkat(parent, name.constData(), flags) != 0 && errno != ENOENT)
        FileCalls::fail(QStringLiteral("remove"), path);
}

QString cleaned(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

void PlainTree::check(const QString &folder)
{
    const auto status = FileCalls::entry(folder);
    if (!status || !S_ISDIR(status->st_mode))
        throw SkillInstallError::unsafeContent(QFileInfo(folder).fileName());
    checkEntries(Folder(AT_FDCWD, FileCalls::encoded(folder), folder), QString());
}

void PlainTree::copy(const QString &folder, const QString &target)
{
    const Folder from(AT_FDCWD, FileCalls::encoded(folder), folder);
    makeFolder(AT_FDCWD, FileCalls::encoded(target), target);
    copyEntries(from, Folder(AT_FDCWD, FileCalls::encoded(target), target), QString());
}

void PlainTree::remove(const QString &path)
{
    const QString absolute = cleaned(path);
    removeEntry(AT_FDCWD, FileCalls::encoded(absolute), absolute);
}
