/*
 * Reads and writes the skills screens' three settings keys. Each reader checks the stored
 * variant's type before converting, so a value of another type comes back absent instead of being
 * coerced. Each writer stores the one form its reader accepts.
 */
#include "ui/skills/model/SkillSettings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>

namespace SkillSettings {

std::optional<QStringList> tools(const QSettings &settings)
{
    const QVariant stored = settings.value(toolsKey);
    if (stored.typeId() != QMetaType::QString)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(stored.toString().toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QStringList ids;
    for (const QJsonValue &value : document.array()) {
        // One element that is not text voids the whole list: stored ["a",1] reads as absent, while
        // [] reads as a present, empty list.
        if (!value.isString())
            return std::nullopt;
        ids.append(value.toString());
    }
    return ids;
}

void setTools(QSettings &settings, const QStringList &ids)
{
    const QByteArray text =
        QJsonDocument(QJsonArray::fromStringList(ids)).toJson(QJsonDocument::Compact);
    settings.setValue(toolsKey, QString::fromUtf8(text));
}

std::optional<QDateTime> lastChecked(const QSettings &settings)
{
    const QVariant stored = settings.value(lastCheckedKey);
    if (stored.typeId() != QMetaType::QDateTime)
        return std::nullopt;
    const QDateTime when = stored.toDateTime();
    if (!when.isValid())
        return std::nullopt;
    return when.toUTC();
}

void setLastChecked(QSettings &settings, const QDateTime &when)
{
    settings.setValue(lastCheckedKey, when.toUTC());
}

bool importOffered(const QSettings &settings)
{
    // toBool on an absent key gives false, so the offer counts as unanswered until
    // setImportOffered writes true; nothing here clears it again.
    return settings.value(importOfferedKey).toBool();
}

void setImportOffered(QSettings &settings)
{
    settings.setValue(importOfferedKey, true);
}

} // namespace SkillSettings
