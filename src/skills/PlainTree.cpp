#include "skills/PlainTree.h"

#include "skills/CopyBudget.h"
#include "skills/FileCalls.h"
#include "skills/SkillInstallError.h"

#include <QByteArrayList>
#include <QDir>
#include <QFileInfo>
#include <QList>

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <set>
#include <unistd.h>
#include <utility>

namespace {

constexpr mode_t folderMode = 0755;
constexpr mode_t plainFileMode = 0644;
constexpr mode_t programFileMode = 0755;
constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
constexpr size_t copyChunkSize = 65536;

class Descriptor
{
public:
    explicit Descriptor(int descriptor)
        : m_descriptor(descriptor)
    {}
    Descriptor(Descriptor &&other) noexcept
        : m_descriptor(std::exchange(other.m_descriptor, -1))
    {}
    Descriptor &operator=(Descriptor &&other) noexcept
    {
        std::swap(m_descriptor, other.m_descriptor);
        return *this;
    }
    ~Descriptor()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    int get() const { return m_descriptor; }

private:
    int m_descriptor;
};

struct FolderIdentity
{
    dev_t device;
    ino_t inode;
    friend bool operator==(const FolderIdentity &, const FolderIdentity &) = default;
};

FolderIdentity identityOf(int descriptor, const QString &path)
{
    struct stat status
    {};
    if (::fstat(descriptor, &status) != 0)
        FileCalls::fail(QStringLiteral("fstat"), path);
    return {status.st_dev, status.st_ino};
}

// The one open folder of a walk. It goes down by name and back up through "..", checking that
// it came back to the very folder it left, so a walk of any depth holds one descriptor.
class TreeCursor
{
public:
    explicit TreeCursor(const QString &root)
        : m_root(root)
        , m_descriptor(::openat(AT_FDCWD, FileCalls::encoded(root).constData(), folderFlags))
    {
        if (m_descriptor.get() < 0)
            FileCalls::fail(QStringLiteral("open folder"), root);
    }

    int descriptor() const { return m_descriptor.get(); }
    qsizetype depth() const { return m_route.size(); }
    QString path() const
    {
        return m_route.isEmpty() ? m_root : m_root + u'/' + QFile::decodeName(m_route.join('/'));
    }
    QString pathOf(const QByteArray &name) const { return path() + u'/' + QFile::decodeName(name); }
    QString relativeOf(const QByteArray &name) const
    {
        return QFile::decodeName(m_route.isEmpty() ? name : m_route.join('/') + '/' + name);
    }

    // The entries' names in order, read in full before any is touched; absent, with errno
    // set, when the folder cannot be listed.
    std::optional<QByteArrayList> names() const
    {
        const int copy = ::dup(descriptor());
        DIR *listing = copy < 0 ? nullptr : ::fdopendir(copy);
        if (listing == nullptr) {
            const int code = errno;
            if (copy >= 0)
                ::close(copy);
            errno = code;
            return std::nullopt;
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
        errno = code;
        if (code != 0)
            return std::nullopt;
        std::sort(found.begin(), found.end());
        return found;
    }

    // lstat of an entry; absent when it is gone.
    std::optional<struct stat> entry(const QByteArray &name) const
    {
        struct stat status
        {};
        if (::fstatat(descriptor(), name.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0)
            return status;
        if (errno != ENOENT)
            FileCalls::fail(QStringLiteral("lstat"), pathOf(name));
        return std::nullopt;
    }

    // Goes into the folder; false, with errno set, when it cannot be opened.
    bool enter(const QByteArray &name)
    {
        Descriptor child(::openat(descriptor(), name.constData(), folderFlags));
        if (child.get() < 0)
            return false;
        m_above.append(identityOf(descriptor(), path()));
        m_route.append(name);
        m_descriptor = std::move(child);
        return true;
    }

    void down(const QByteArray &name)
    {
        if (!enter(name))
            FileCalls::fail(QStringLiteral("open folder"), pathOf(name));
    }

    // Returns the name of the folder left.
    QByteArray up()
    {
        Descriptor parent(::openat(descriptor(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (parent.get() < 0)
            FileCalls::fail(QStringLiteral("open folder"), path() + QStringLiteral("/.."));
        if (identityOf(parent.get(), path()) != m_above.last())
            FileCalls::fail(QStringLiteral("go back up: the folder moved"), path(), ESTALE);
        m_above.removeLast();
        m_descriptor = std::move(parent);
        return m_route.takeLast();
    }

private:
    QString m_root;
    QByteArrayList m_route;
    QList<FolderIdentity> m_above;
    Descriptor m_descriptor;
};

// What a walk does at a folder it cannot open or list.
enum class Unreadable { Fails, EndsTheWalk };

// The names of the folder the cursor is in; absent when the walk ends there.
std::optional<QByteArrayList> namesHere(const TreeCursor &cursor, Unreadable unreadable)
{
    std::optional<QByteArrayList> names = cursor.names();
    if (!names && unreadable == Unreadable::Fails)
        FileCalls::fail(QStringLiteral("list folder"), cursor.path());
    return names;
}

// Goes into the folder and lists it; absent when the walk ends there.
std::optional<QByteArrayList> namesBelow(TreeCursor &cursor, const QByteArray &name,
                                         Unreadable unreadable)
{
    if (unreadable == Unreadable::Fails)
        cursor.down(name);
    else if (!cursor.enter(name))
        return std::nullopt;
    return namesHere(cursor, unreadable);
}

// Depth first, each folder's entries in name order. `visit` sees each entry from the folder
// holding it and returns whether to go into it; `leave` runs back in that folder once the
// entries below are done.
template<typename Visit, typename Leave>
void walkTree(TreeCursor &cursor, Visit visit, Leave leave,
              Unreadable unreadable = Unreadable::Fails)
{
    std::optional<QByteArrayList> top = namesHere(cursor, unreadable);
    if (!top)
        return;
    QList<QByteArrayList> pending{*std::move(top)};
    for (;;) {
        if (!pending.last().isEmpty()) {
            const QByteArray name = pending.last().takeFirst();
            if (visit(std::as_const(cursor), name)) {
                std::optional<QByteArrayList> below = namesBelow(cursor, name, unreadable);
                if (!below)
                    return;
                pending.append(*std::move(below));
            }
            continue;
        }
        pending.removeLast();
        if (pending.isEmpty())
            return;
        const QByteArray left = cursor.up();
        leave(std::as_const(cursor), left);
    }
}

// What a plain tree may hold: folders, and regular files each by one name, so that nothing is
// copied twice.
class PlainEntryRule
{
public:
    // Whether the entry is a folder to go into; throws unsafeContent for anything else but a
    // regular file's first name.
    bool isFolder(const std::optional<struct stat> &status, const QString &relative)
    {
        if (!status)
            return false;
        if (S_ISDIR(status->st_mode))
            return true;
        if (!S_ISREG(status->st_mode) ||
            (status->st_nlink > 1 && !m_linked.emplace(status->st_dev, status->st_ino).second))
            throw SkillInstallError::unsafeContent(relative);
        return false;
    }

private:
    std::set<std::pair<dev_t, ino_t>> m_linked;
};

void writeAll(int descriptor, const char *bytes, size_t size, off_t at, const QString &path)
{
    while (size > 0) {
        const ssize_t written = ::pwrite(descriptor, bytes, size, at);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            FileCalls::fail(QStringLiteral("write"), path);
        bytes += written;
        at += written;
        size -= size_t(written);
    }
}

// Where the next data of the file starts at or after `at`; the file's end when only a hole
// is left.
off_t nextData(int source, off_t at, off_t end, const QString &path)
{
    const off_t data = ::lseek(source, at, SEEK_DATA);
    if (data >= 0)
        return std::min(data, end);
    if (errno != ENXIO)
        FileCalls::fail(QStringLiteral("seek"), path);
    return end;
}

// Copies the bytes from `at` up to `end`; returns where it stopped, short of `end` when the
// file ended sooner.
off_t pourRange(int source, int target, off_t at, off_t end, const QString &relative,
                const QString &sourcePath, const QString &targetPath, CopyBudget &budget)
{
    char buffer[copyChunkSize];
    while (at < end) {
        const size_t wanted = size_t(std::min<off_t>(end - at, off_t(sizeof buffer)));
        const ssize_t count = ::pread(source, buffer, wanted, at);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            FileCalls::fail(QStringLiteral("read"), sourcePath);
        if (count == 0)
            break;
        budget.take(at, count, relative);
        writeAll(target, buffer, size_t(count), at, targetPath);
        at += count;
    }
    return at;
}

// Copies the file's data and leaves its holes holes; a hole counts against the budget as
// the bytes it stands for, so a sparse file costs its full size wherever it is copied.
void pourFile(int source, int target, off_t size, const QString &relative,
              const QString &sourcePath, const QString &targetPath, CopyBudget &budget)
{
    off_t at = 0;
    while (at < size) {
        const off_t data = nextData(source, at, size, sourcePath);
        budget.take(at, data - at, relative);
        at = data;
        if (at == size)
            break;
        off_t hole = ::lseek(source, at, SEEK_HOLE);
        if (hole < 0)
            FileCalls::fail(QStringLiteral("seek"), sourcePath);
        hole = std::min(std::max(hole, at + 1), size);
        const off_t reached =
            pourRange(source, target, at, hole, relative, sourcePath, targetPath, budget);
        if (reached < hole) {
            size = reached;
            break;
        }
        at = reached;
    }
    if (::ftruncate(target, size) != 0)
        FileCalls::fail(QStringLiteral("truncate"), targetPath);
}

void copyFile(const TreeCursor &from, const TreeCursor &to, const QByteArray &name,
              const QString &relative, CopyBudget &budget)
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
    pourFile(source.get(), target.get(), status.st_size, relative, path, targetPath, budget);
}

void makeFolder(int parent, const QByteArray &name, const QString &path)
{
    if (::mkdirat(parent, name.constData(), folderMode) != 0)
        FileCalls::fail(QStringLiteral("create folder"), path);
}

void setFolderMode(const TreeCursor &folder)
{
    if (::fchmod(folder.descriptor(), folderMode) != 0)
        FileCalls::fail(QStringLiteral("chmod"), folder.path());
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

void unlinkEntry(int parent, const QByteArray &name, int flags, const QString &path)
{
    if (::unlinkat(parent, name.constData(), flags) != 0 && errno != ENOENT)
        FileCalls::fail(QStringLiteral("remove"), path);
}

// A file goes at once; a folder is opened up to be emptied, and goes once it is.
bool removeOrEnter(const TreeCursor &folder, const QByteArray &name)
{
    const std::optional<struct stat> status = folder.entry(name);
    if (!status)
        return false;
    if (S_ISDIR(status->st_mode)) {
        openUp(folder.descriptor(), name, *status, folder.pathOf(name));
        return true;
    }
    unlinkEntry(folder.descriptor(), name, 0, folder.pathOf(name));
    return false;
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
    TreeCursor cursor(folder);
    PlainEntryRule rule;
    // What cannot be read here cannot be copied either: the copy walks and checks again.
    walkTree(
        cursor,
        [&rule](const TreeCursor &at, const QByteArray &name) {
            return rule.isFolder(at.entry(name), at.relativeOf(name));
        },
        [](const TreeCursor &, const QByteArray &) {}, Unreadable::EndsTheWalk);
}

void PlainTree::copy(const QString &folder, const QString &target, CopyBudget &budget)
{
    const ExtractLimits &limits = budget.limits();
    TreeCursor from(folder);
    makeFolder(AT_FDCWD, FileCalls::encoded(target), target);
    TreeCursor to(target);
    setFolderMode(to);
    PlainEntryRule rule;
    walkTree(
        from,
        [&](const TreeCursor &at, const QByteArray &name) {
            const QString relative = at.relativeOf(name);
            if (!rule.isFolder(at.entry(name), relative)) {
                copyFile(at, to, name, relative, budget);
                return false;
            }
            if (at.depth() >= limits.maxDepth)
                throw limits.tooDeep();
            makeFolder(to.descriptor(), name, to.pathOf(name));
            to.down(name);
            setFolderMode(to);
            return true;
        },
        [&to](const TreeCursor &, const QByteArray &) { to.up(); });
}

void PlainTree::remove(const QString &path)
{
    const QString absolute = cleaned(path);
    const QByteArray name = FileCalls::encoded(absolute);
    const std::optional<struct stat> status = FileCalls::entry(absolute);
    if (!status)
        return;
    if (S_ISDIR(status->st_mode)) {
        openUp(AT_FDCWD, name, *status, absolute);
        TreeCursor cursor(absolute);
        walkTree(cursor, removeOrEnter, [](const TreeCursor &folder, const QByteArray &left) {
            unlinkEntry(folder.descriptor(), left, AT_REMOVEDIR, folder.pathOf(left));
        });
    }
    unlinkEntry(AT_FDCWD, name, S_ISDIR(status->st_mode) ? AT_REMOVEDIR : 0, absolute);
}
