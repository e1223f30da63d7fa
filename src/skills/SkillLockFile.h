#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// The lock file that other skill installers share (format version 3): read leniently,
// written whole and atomically. Whoever reads, changes and writes it holds a LockFileGuard
// around the three steps.
class SkillLockFile
{
public:
    explicit SkillLockFile(const QString &path);

    // {"version": 3, "skills": {}}
    static QJsonObject fresh();

    // The file's top-level object; a fresh one when the file is missing or unreadable, not a
    // JSON object, or lacks an integral "version" above 2. Never fails.
    QJsonObject read() const;

    // The object to change and save. Content that would be lost by reading it as fresh (not
    // a JSON object, an old version, "skills" not an object) is first copied to
    // "<lock>.<UTC stamp of now>.bak", never over an earlier copy; a file that exists but
    // cannot be read is the file system's error, so it is never replaced.
    QJsonObject readForChange(const QDateTime &now) const;

    // Writes the object as the whole file: indented, keys sorted, every "/" written as "\/".
    void save(const QJsonObject &lock) const;

    // A time the lock file holds: only internet date-times with a fraction and a zone.
    static std::optional<QDateTime> timeOf(const QJsonValue &value);

private:
    enum class Shape { Usable, Fresh };
    static Shape shapeOf(const QJsonDocument &document, bool needsSkillsObject);
    void backUp(const QByteArray &content, const QDateTime &now) const;

    QString m_path;
};
