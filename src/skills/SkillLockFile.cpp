/*
 * Reads the lock file with raw open and read calls, judges the parsed JSON with shapeOf, and gives
 * back either its object or a fresh one. read turns every failure into a fresh object with a
 * warning. readForChange lets read errors through and copies unusable content to a backup before
 * returning a fresh object. save replaces the whole file atomically.
 */
#include "skills/SkillLockFile.h"

#include "base/IsoDate.h"
#include "base/Log.h"
#include "skills/FileCalls.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSaveFile>

#include <cmath>
#include <fcntl.h>
#include <unistd.h>

namespace {

const QString versionKey = QStringLiteral("version");
const QString skillsKey = QStringLiteral("skills");
// shapeOf accepts any integral version above 2, not only this one.
constexpr int currentVersion = 3;

// The file's bytes; absent when nothing is there. Any other failure is thrown.
std::optional<QByteArray> contentOf(const QString &path)
{
    // O_NONBLOCK keeps the open from waiting when the path is a FIFO.
    const int descriptor =
        ::open(FileCalls::encoded(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        if (errno == ENOENT)
            return std::nullopt;
        FileCalls::fail(QStringLiteral("open lock file"), path);
    }
    QByteArray content;
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            const int code = errno;
            ::close(descriptor);
            FileCalls::fail(QStringLiteral("read lock file"), path, code);
        }
        if (count == 0)
            break;
        content.append(buffer, count);
    }
    ::close(descriptor);
    // An empty file gives empty bytes, not nullopt. Those bytes parse as no object, so
    // readForChange backs them up and starts fresh.
    return content;
}

} // namespace

SkillLockFile::SkillLockFile(const QString &path)
    : m_path(path)
{}

QJsonObject SkillLockFile::fresh()
{
    return QJsonObject{{versionKey, currentVersion}, {skillsKey, QJsonObject()}};
}

SkillLockFile::Shape SkillLockFile::shapeOf(const QJsonDocument &document, bool needsSkillsObject)
{
    if (!document.isObject())
        return Shape::Fresh;
    const QJsonValue version = document.object().value(versionKey);
    const double number = version.toDouble();
    // Examples: 3 is usable, while 2, 2.5 and the string "3" all give Fresh.
    if (!version.isDouble() || std::floor(number) != number || number <= 2)
        return Shape::Fresh;
    // Only readForChange asks for this, since it writes into "skills". For read, a missing
    // "skills" becomes an empty object when callers call toObject.
    if (needsSkillsObject && !document.object().value(skillsKey).isObject())
        return Shape::Fresh;
    return Shape::Usable;
}

QJsonObject SkillLockFile::read() const
{
    try {
        const auto content = contentOf(m_path);
        if (!content)
            return fresh();
        const QJsonDocument document = QJsonDocument::fromJson(*content);
        return shapeOf(document, false) == Shape::Usable ? document.object() : fresh();
    } catch (const std::exception &error) {
        qCWarning(Log::skills, "lock file read as empty: %s", error.what());
        return fresh();
    }
}

QJsonObject SkillLockFile::readForChange(const QDateTime &now) const
{
    const auto content = contentOf(m_path);
    // A missing file needs no backup; errors from contentOf are not caught here.
    if (!content)
        return fresh();
    const QJsonDocument document = QJsonDocument::fromJson(*content);
    if (shapeOf(document, true) == Shape::Usable)
        return document.object();
    backUp(*content, now);
    return fresh();
}

void SkillLockFile::backUp(const QByteArray &content, const QDateTime &now) const
{
    const QString stamp = now.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    // The first try has no suffix and later ones add "-2", "-3" and so on. O_EXCL makes any
    // existing name, link or not, fail with EEXIST and move on, so no earlier copy is overwritten.
    for (int attempt = 1;; ++attempt) {
        const QString suffix = attempt == 1 ? QString() : u'-' + QString::number(attempt);
        const QString path = m_path + u'.' + stamp + suffix + QStringLiteral(".bak");
        const int descriptor = ::open(FileCalls::encoded(path).constData(),
                                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (descriptor < 0 && errno == EEXIST)
            continue;
        if (descriptor < 0)
            FileCalls::fail(QStringLiteral("back up lock file"), path);
        // A short write counts as a failure; errno is kept before close, which could change it.
        const bool written = ::write(descriptor, content.constData(), size_t(content.size())) ==
                             ssize_t(content.size());
        const int code = errno;
        ::close(descriptor);
        if (!written)
            FileCalls::fail(QStringLiteral("back up lock file"), path, code);
        qCWarning(Log::skills, "lock file %s was not usable; its content was kept in %s",
                  qPrintable(m_path), qPrintable(path));
        return;
    }
}

void SkillLockFile::save(const QJsonObject &lock) const
{
    FileCalls::makeFolders(QFileInfo(m_path).absolutePath());
    // Only strings can hold "/" in JSON text, so the escape is safe on the bytes.
    const QByteArray bytes =
        QJsonDocument(lock).toJson(QJsonDocument::Indented).replace("/", "\\/");
    // QSaveFile writes a temporary file and puts it in place of the lock only on commit, so
    // readers see either the old or the new whole file.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        FileCalls::fail(QStringLiteral("write lock file: ") + file.errorString(), m_path, EIO);
}

std::optional<QDateTime> SkillLockFile::timeOf(const QJsonValue &value)
{
    static const QRegularExpression internetTime(
        QStringLiteral(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d+(Z|[+-]\d{2}:\d{2})$)"));
    // A stamp with whole seconds and no fraction, or one with no zone, is rejected before IsoDate
    // parses it.
    if (!value.isString() || !internetTime.match(value.toString()).hasMatch())
        return std::nullopt;
    return IsoDate::fromText(value.toString());
}
