// Skill archives unpacked beside a canary: whatever an archive holds, nothing outside its
// folder changes, and what lands inside keeps to the limits and to plain permissions.

#include "FuzzSupport.h"
#include "skills/SkillInstallError.h"
#include "skills/TarballUnpacker.h"

#include <QDir>

#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

using FuzzSupport::require;
namespace fs = std::filesystem;

namespace {

// Low enough for an input of a few kilobytes to pass each of them.
constexpr ExtractLimits fuzzLimits{
    .maxBytes = 1 << 20, .maxMembers = 64, .maxFileBytes = 256 << 10, .maxDepth = 8};
const QByteArray canaryContent = "canary: no archive may change, link to or remove this file";

// By the path's bytes: a member's name need not be text.
struct stat statusOf(const fs::path &path)
{
    struct stat status
    {};
    require(::lstat(path.c_str(), &status) == 0, "a scratch entry is there");
    return status;
}

// A tar stream is compressed here, so that the fuzzer's changes land in its headers; input that
// is already gzip is kept as it is.
QByteArray tarballOf(const QByteArray &bytes)
{
    if (bytes.startsWith("\x1f\x8b"))
        return bytes;
    z_stream stream{};
    require(deflateInit2(&stream, 1, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) == Z_OK,
            "the compressor starts");
    QByteArray output(qsizetype(deflateBound(&stream, uLong(bytes.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(output.data());
    stream.avail_out = uInt(output.size());
    require(deflate(&stream, Z_FINISH) == Z_STREAM_END, "the tar stream is compressed");
    output.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return output;
}

// What the unpacking must leave as it found it in the process: the working folder, the umask
// and the open files.
struct ProcessState
{
    fs::path folder;
    mode_t mask;
    qsizetype descriptors;

    static ProcessState now()
    {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        const qsizetype descriptors =
            qsizetype(std::distance(fs::directory_iterator("/proc/self/fd"), {}));
        return {fs::current_path(), mask, descriptors};
    }

    friend bool operator==(const ProcessState &, const ProcessState &) = default;
};

bool sameStatus(const struct stat &a, const struct stat &b)
{
    return a.st_ino == b.st_ino && a.st_mode == b.st_mode && a.st_nlink == b.st_nlink &&
           a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The scratch folder holds the archive, the folder it is unpacked into, and beside it a
// canary folder that every member's name could reach with "..".
class Scene
{
public:
    Scene()
    {
        require(QDir(m_root).mkpath(QStringLiteral("canary")), "the canary folder is made");
        FuzzSupport::writeFile(m_canary, canaryContent);
        m_canaryStatus = statusOf(QFile::encodeName(m_canary).toStdString());
    }

    const QString &archive() const { return m_archive; }
    const QString &folder() const { return m_folder; }

    void prepare(const QByteArray &input) const
    {
        FuzzSupport::writeFile(m_archive, tarballOf(input));
        require(QDir(m_root).mkdir(QStringLiteral("unpack")), "the unpack folder is made");
    }

    void checkCanary() const
    {
        QFile canary(m_canary);
        require(sameStatus(statusOf(QFile::encodeName(m_canary).toStdString()), m_canaryStatus),
                "the canary's entry is unchanged");
        require(canary.open(QIODevice::ReadOnly) && canary.readAll() == canaryContent,
                "the canary's content is unchanged");
        require(entriesOf(m_root) == QStringList{QStringLiteral("archive.tgz"),
                                                 QStringLiteral("canary"),
                                                 QStringLiteral("unpack")},
                "nothing is added beside the unpack folder");
        require(entriesOf(m_root + QStringLiteral("/canary")) ==
                    QStringList{QStringLiteral("keep")},
                "nothing is added to the canary folder");
    }

    void clear() const
    {
        std::error_code error;
        fs::remove_all(m_folder.toStdString(), error);
        require(!error, "the unpack folder is removed");
    }

private:
    QString m_root = FuzzSupport::scratch();
    QString m_archive = m_root + QStringLiteral("/archive.tgz");
    QString m_folder = m_root + QStringLiteral("/unpack");
    QString m_canary = m_root + QStringLiteral("/canary/keep");
    struct stat m_canaryStatus
    {};
};

void checkEntry(const fs::recursive_directory_iterator &entry, const struct stat &status,
                bool whole)
{
    const mode_t type = status.st_mode & S_IFMT;
    const mode_t permissions = status.st_mode & 07777;
    require(type == S_IFREG || type == S_IFDIR || type == S_IFLNK, "only files, folders, links");
    require((permissions & 07000) == 0, "no set-id or sticky bit");
    require(entry.depth() < fuzzLimits.maxDepth, "no entry deeper than the limit");
    require(type != S_IFREG || status.st_size <= fuzzLimits.maxFileBytes,
            "no file larger than the limit");
    // A folder keeps the writer's interim permissions until the whole archive is written.
    if (whole && type == S_IFDIR)
        require(permissions == 0755, "folders are open to read");
    if (whole && type == S_IFREG)
        require(permissions == 0644 || permissions == 0755, "files have plain permissions");
}

// What was written keeps to the limits, whether or not the archive was unpacked whole.
void checkUnpacked(const QString &folder, bool whole)
{
    std::set<ino_t> files;
    qint64 bytes = 0;
    qint64 members = 0;
    for (auto entry = fs::recursive_directory_iterator(folder.toStdString());
         entry != fs::recursive_directory_iterator(); ++entry) {
        const struct stat status = statusOf(entry->path());
        checkEntry(entry, status, whole);
        members += S_ISDIR(status.st_mode) ? 0 : 1;
        if (S_ISREG(status.st_mode) && files.insert(status.st_ino).second)
            bytes += status.st_size;
    }
    require(members <= fuzzLimits.maxMembers, "no more members than the limit");
    require(bytes <= fuzzLimits.maxBytes, "no more bytes than the limit");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const Scene scene;
    scene.prepare(FuzzSupport::bytesOf(data, size));
    const ProcessState before = ProcessState::now();
    bool whole = true;
    try {
        TarballUnpacker::unpack(scene.archive(), scene.folder(), fuzzLimits);
    } catch (const SkillInstallError &) {
        whole = false;
    }
    require(ProcessState::now() == before, "the process's folder, umask and files are kept");
    scene.checkCanary();
    checkUnpacked(scene.folder(), whole);
    scene.clear();
    return 0;
}
