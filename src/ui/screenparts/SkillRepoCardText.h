#pragma once

#include "api/LookupRecords.h"

#include <QLocale>
#include <QString>

// The words and counts of a skills repository's card, apart from its widgets.
namespace SkillRepoCardText {

// Rows shown before the rest hide behind "Show all".
inline constexpr int foldedRows = 4;

// A star count in the locale's short compact notation: "412", "1.2K", "35K".
QString stars(qint64 count, const QLocale &locale);
// "<n> skills", for every n.
QString skillCount(qsizetype count);
// The entries with at least one risk.
qsizetype riskyCount(const QList<SkillRepoDetail::Skills::Entry> &entries);
// The warning as rich text: the bold lead, then "<risky> of <n> skills include scripts. …".
QString riskWarning(qsizetype risky, qsizetype count);
// How many rows are shown: all of them when asked or when they are few.
qsizetype visibleCount(qsizetype count, bool showAll);
// The switch under the list; none when every row is always shown.
QString switchTitle(qsizetype count, bool showAll);

} // namespace SkillRepoCardText
