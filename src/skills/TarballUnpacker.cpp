#include "skills/TarballUnpacker.h"

#include "skills/FileCalls.h"
#include "skills/SkillInstallError.h"

#include <archive.h>
#include <archive_entry.h>
#include <exception>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sched.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {

constexpr size_t tarballReadSize = 65536;
// libarchive's own path checks. Owners, set-id bits and times are left out by not asking
// for them.
constexpr int tarballExtractFlags = ARCHIVE_EXTRACT_SECURE_NODOTDOT |
                                    ARCHIVE_EXTRACT_SECURE_SYMLINKS |
                                    ARCHIVE_EXTRACT_SECURE_NOABSOLUTEPATHS;
constexpr mode_t tarballFolderMode = 0755;
constexpr mode_t tarballFileMode = 0644;
constexpr mode_t tarballProgramMode = 0755;

using ArchiveHandle = std::unique_ptr<archive, int (*)(archive *)>;

bool isTarForm(int format)
{
    return format == ARCHIVE_FORMAT_TAR_USTAR || format == ARCHIVE_FORMAT_TAR_PAX_INTERCHANGE ||
           format == ARCHIVE_FORMAT_TAR_PAX_RESTRICTED || format == ARCHIVE_FORMAT_TAR_GNUTAR;
}

QString archiveWords(archive *handle)
{
    const char *words = archive_error_string(handle);
    return words != nullptr ? QString::fromUtf8(words) : QStringLiteral("unknown archive error");
}

// The library's words, short.
QString archiveErrorText(archive *handle)
{
    return ExtractLimits::shown(archiveWords(handle));
}

QString shownMember(const QByteArray &name)
{
    return ExtractLimits::shown(QFile::decodeName(name));
}

qsizetype namePieces(const QByteArray &name)
{
    qsizetype pieces = 0;
    for (const QByteArray &piece : name.split('/'))
        pieces += piece.isEmpty() || piece == "." ? 0 : 1;
    return pieces;
}

// A device, pipe or socket; a hard link is none, whatever its type says.
bool isSpecialFile(archive_entry *entry)
{
    const mode_t type = archive_entry_filetype(entry);
    return archive_entry_hardlink(entry) == nullptr && type != AE_IFREG && type != AE_IFDIR &&
           type != AE_IFLNK;
}

void setPlainPermissions(archive_entry *entry)
{
    const mode_t type = archive_entry_filetype(entry);
    if (type == AE_IFDIR)
        archive_entry_set_perm(entry, tarballFolderMode);
    else if (type == AE_IFREG)
        archive_entry_set_perm(entry, (archive_entry_perm(entry) & 0111) != 0 ? tarballProgramMode
                                                                              : tarballFileMode);
}

class TarballFile
{
public:
    explicit TarballFile(const QString &path)
        : m_descriptor(
              ::open(FileCalls::encoded(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC))
    {
        if (m_descriptor < 0)
            FileCalls::fail(QStringLiteral("open"), path);
        struct stat status
        {};
        if (::fstat(m_descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
            const int code = S_ISREG(status.st_mode) ? errno : EINVAL;
            ::close(m_descriptor);
            FileCalls::fail(QStringLiteral("open archive"), path, code);
        }
    }
    TarballFile(const TarballFile &) = delete;
    TarballFile &operator=(const TarballFile &) = delete;
    ~TarballFile() { ::close(m_descriptor); }

    int descriptor() const { return m_descriptor; }

private:
    int m_descriptor;
};

// One pass over the archive: each member is checked and counted, then written.
class TarballPass
{
public:
    TarballPass(int descriptor, const ExtractLimits &limits)
        : m_limits(limits)
    {
        archive_read_support_filter_gzip(m_reader.get());
        archive_read_support_format_tar(m_reader.get());
        if (archive_read_open_fd(m_reader.get(), descriptor, tarballReadSize) != ARCHIVE_OK)
            throw SkillInstallError::extractFailed(archiveErrorText(m_reader.get()));
        // Input that is not gzip is read as it is: only gzip over the raw file passes.
        if (archive_filter_count(m_reader.get()) != 2 ||
            archive_filter_code(m_reader.get(), 0) != ARCHIVE_FILTER_GZIP)
            throw SkillInstallError::extractFailed(
                QStringLiteral("not a gzip-compressed tar archive"));
        archive_write_disk_set_options(m_disk.get(), tarballExtractFlags);
    }

    void run()
    {
        archive_entry *entry = nullptr;
        for (;;) {
            const int status = archive_read_next_header(m_reader.get(), &entry);
            if (status == ARCHIVE_EOF)
                break;
            if (status != ARCHIVE_OK)
                throw SkillInstallError::extractFailed(archiveErrorText(m_reader.get()));
            checkStream();
            checkForm();
            const QByteArray name = memberName(entry);
            admit(entry, name);
            setPlainPermissions(entry);
            write(entry, name);
        }
        if (archive_write_close(m_disk.get()) != ARCHIVE_OK)
            throw SkillInstallError::extractFailed(archiveErrorText(m_disk.get()));
    }

private:
    void checkForm() const
    {
        if (!isTarForm(archive_format(m_reader.get())))
            throw SkillInstallError::extractFailed(
                QStringLiteral("not a ustar, pax or GNU tar archive"));
    }

    static QByteArray memberName(archive_entry *entry)
    {
        const char *name = archive_entry_pathname(entry);
        if (name == nullptr)
            throw SkillInstallError::extractFailed(QStringLiteral("a member has no name"));
        return QByteArray(name);
    }

    // Counts the member against the limits before anything of it is written; a sparse file
    // counts its real size, which is all the writer may fill.
    void admit(archive_entry *entry, const QByteArray &name)
    {
        if (++m_members > m_limits.maxMembers)
            throw ExtractLimits::tooLarge();
        if (namePieces(name) > m_limits.maxDepth)
            throw m_limits.tooDeep();
        if (isSpecialFile(entry))
            throw SkillInstallError::unsafeContent(shownMember(name));
        const qint64 size = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : 0;
        // A sparse member's real size is read as written, sign and all: counted as it is, a
        // negative one would make room for more than the limits allow.
        if (size < 0)
            throw SkillInstallError::extractFailed(ExtractLimits::aboutMember(
                QFile::decodeName(name), QStringLiteral("negative size")));
        if (size > m_limits.maxFileBytes)
            throw ExtractLimits::fileTooLarge(QFile::decodeName(name));
        m_bytes += size;
        if (m_bytes > m_limits.maxBytes)
            throw ExtractLimits::tooLarge();
    }

    // Anything short of a whole member, a write cut short included, fails the unpacking.
    void write(archive_entry *entry, const QByteArray &name)
    {
        if (archive_write_header(m_disk.get(), entry) != ARCHIVE_OK)
            throw diskError(name);
        // The writer sets the size to 0 for what it opened no file for.
        if (archive_entry_size(entry) > 0)
            writeData(name);
        if (archive_write_finish_entry(m_disk.get()) != ARCHIVE_OK)
            throw diskError(name);
    }

    void writeData(const QByteArray &name)
    {
        const void *block = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        for (;;) {
            const int status = archive_read_data_block(m_reader.get(), &block, &size, &offset);
            if (status == ARCHIVE_EOF)
                return;
            if (status != ARCHIVE_OK)
                throw SkillInstallError::extractFailed(archiveErrorText(m_reader.get()));
            checkStream();
            if (archive_write_data_block(m_disk.get(), block, size, offset) != ARCHIVE_OK)
                throw diskError(name);
        }
    }

    // Headers and skipped data count too, so a stream of little else is stopped as well.
    void checkStream() const
    {
        if (archive_filter_bytes(m_reader.get(), 0) > m_limits.maxBytes)
            throw ExtractLimits::tooLarge();
    }

    SkillInstallError diskError(const QByteArray &name) const
    {
        QString words = archiveWords(m_disk.get());
        if (const int code = archive_errno(m_disk.get()); code > 0)
            words += QStringLiteral(": ") +
                     QString::fromStdString(std::generic_category().message(code));
        return SkillInstallError::extractFailed(
            ExtractLimits::aboutMember(QFile::decodeName(name), words));
    }

    const ExtractLimits &m_limits;
    ArchiveHandle m_reader{archive_read_new(), archive_read_free};
    ArchiveHandle m_disk{archive_write_disk_new(), archive_write_free};
    qint64 m_members = 0;
    qint64 m_bytes = 0;
};

// libarchive's writer changes the working folder and the umask as it goes, and every thread
// shares both; so it runs on a thread of its own that has its own.
void runWithOwnFolderState(const QString &folder, const std::function<void()> &work)
{
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            if (::unshare(CLONE_FS) != 0)
                FileCalls::fail(QStringLiteral("unshare the working folder"), folder);
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace

void TarballUnpacker::unpack(const QString &archive, const QString &folder,
                             const ExtractLimits &limits)
{
    runWithOwnFolderState(folder, [&] {
        const TarballFile file(archive);
        if (::chdir(FileCalls::encoded(folder).constData()) != 0)
            FileCalls::fail(QStringLiteral("enter folder"), folder);
        TarballPass(file.descriptor(), limits).run();
    });
}
