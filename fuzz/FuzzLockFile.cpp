// The lock file other skill installers share: read leniently, changed and written back.

#include "FuzzSupport.h"
#include "base/IsoDate.h"
#include "skills/SkillLockFile.h"

#include <QJsonArray>

#include <cmath>
#include <filesystem>
#include <vector>

using FuzzSupport::require;

namespace {

// The same name is used for the file and as the prefix when looking for the copies kept aside.
const QString lockFileName = QStringLiteral(".skill-lock.json");
// The stamp of the copies kept aside.
const QDateTime changedAt(QDate(2026, 3, 1), QTime(9, 30), Qt::UTC);

// A time it accepts is one it could write back as it read it.
void checkTimes(const QJsonValue &value)
{
    // An accepted time must be valid and must survive a round trip through IsoDate text; recursion
    // reaches times nested in objects and arrays.
    if (const auto time = SkillLockFile::timeOf(value))
        require(time->isValid() && IsoDate::fromText(IsoDate::toText(*time)) == *time,
                "an accepted time is written back unchanged");
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto member = object.begin(); member != object.end(); ++member)
            checkTimes(member.value());
    }
    if (value.isArray()) {
        for (const QJsonValue &element : value.toArray())
            checkTimes(element);
    }
}

// The copies readForChange() keeps aside, named after the lock file.
std::vector<std::filesystem::path> backupsIn(const QString &folder)
{
    const std::string prefix = lockFileName.toStdString() + '.';
    std::vector<std::filesystem::path> backups;
    for (const auto &entry : std::filesystem::directory_iterator(folder.toStdString())) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(prefix) && name.ends_with(".bak"))
            backups.push_back(entry.path());
    }
    return backups;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString &folder = FuzzSupport::scratch();
    const QString path = folder + u'/' + lockFileName;
    const QByteArray bytes = FuzzSupport::bytesOf(data, size);
    FuzzSupport::writeFile(path, bytes);
    const SkillLockFile lock(path);

    const QJsonObject read = lock.read();
    const double version = read.value(QStringLiteral("version")).toDouble();
    // Whatever bytes are read, the result must carry a whole-number version above 2; for example,
    // 3 passes, while 2 or 2.5 fails.
    require(version > 2 && std::floor(version) == version, "what is read has a usable version");
    checkTimes(read);
    // The raw input, wrapped as one JSON string, lets arbitrary text reach timeOf.
    checkTimes(QJsonValue(QString::fromUtf8(bytes)));

    const QJsonObject changed = lock.readForChange(changedAt);
    require(changed.value(QStringLiteral("skills")).isObject(), "what is changed has skills");
    if (read.value(QStringLiteral("skills")).isObject())
        require(changed == read, "a usable file is changed as it is read");
    const auto backups = backupsIn(folder);
    // At most one backup is allowed, and only when the content was replaced by fresh(); a usable
    // file leaves none.
    require(qsizetype(backups.size()) <= (changed == SkillLockFile::fresh() ? 1 : 0),
            "only content read as fresh is kept aside");

    lock.save(changed);
    require(lock.readForChange(changedAt) == changed, "what is saved reads back unchanged");
    // The scratch folder is reused for every input, so backups are removed to keep them from
    // counting against the next input.
    for (const auto &backup : backups)
        std::filesystem::remove(backup);
    return 0;
}
