#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

class QSettings;

// The skills screens' user defaults. Each reads what it stored and takes anything else as
// absent, so a value another version or a hand edit left behind never reads as a choice.
namespace SkillSettings {

inline const QString toolsKey = QStringLiteral("skills.tools");
inline const QString lastCheckedKey = QStringLiteral("skills.lastChecked");
inline const QString importOfferedKey = QStringLiteral("skills.importOffered");

// The tools chosen for the last install run, kept as JSON array text: the settings file
// writes an empty list as an invalid value, and "none chosen" must not come back as
// "never chosen". Absent unless the value is text holding an array of texts.
std::optional<QStringList> tools(const QSettings &settings);
void setTools(QSettings &settings, const QStringList &ids);

// The time of the last check made from the skills window, in UTC; absent unless a date.
std::optional<QDateTime> lastChecked(const QSettings &settings);
void setLastChecked(QSettings &settings, const QDateTime &when);

// Whether the one-time import offer was answered; absent reads as false.
bool importOffered(const QSettings &settings);
void setImportOffered(QSettings &settings);

} // namespace SkillSettings
