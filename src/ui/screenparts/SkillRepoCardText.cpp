/*
 * Turns a skills repository's numbers into the card's text. Star counts go through ICU's compact
 * notation in the given locale; counts and the script warning go through Qt's translation under
 * the card's context; the skill list is folded at foldedRows. No function keeps state.
 */
#include "ui/screenparts/SkillRepoCardText.h"

#include <QCoreApplication>

#include <unicode/numberformatter.h>

#include <algorithm>

namespace {

// Strings are looked up under "SkillRepoBlock", the card's own context, so they share its
// catalogue. n selects a plural form, and the default -1 selects none.
QString tr(const char *text, int n = -1)
{
    return QCoreApplication::translate("SkillRepoBlock", text, nullptr, n);
}

icu::Locale icuLocale(const QLocale &locale)
{
    // Qt's "C" locale writes English; ICU's closest is the POSIX variant of US English.
    if (locale.language() == QLocale::C)
        return icu::Locale("en_US_POSIX");
    // QLocale::name gives "language_TERRITORY", for example "de_DE", which ICU reads as a locale
    // id.
    return icu::Locale(locale.name().toLatin1().constData());
}

} // namespace

namespace SkillRepoCardText {

QString stars(qint64 count, const QLocale &locale)
{
    UErrorCode status = U_ZERO_ERROR;
    // Compact short notation turns 1234 into "1.2K" in US English and leaves 412 as "412".
    const icu::number::FormattedNumber formatted =
        icu::number::NumberFormatter::withLocale(icuLocale(locale))
            .notation(icu::number::Notation::compactShort())
            .formatInt(count, status);
    const icu::UnicodeString text = formatted.toString(status);
    // If formatting or conversion fails, the plain digits are used instead, for example "35000"
    // rather than "35K".
    if (U_FAILURE(status))
        return QString::number(count);
    // The UTF-16 units are copied with their explicit length, since the ICU buffer is not read up
    // to a terminator here.
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

QString skillCount(qsizetype count)
{
    return tr("%1 skills").arg(count);
}

qsizetype riskyCount(const QList<SkillRepoDetail::Skills::Entry> &entries)
{
    // An entry counts once, however many risks it lists.
    return std::count_if(entries.begin(), entries.end(),
                         [](const auto &entry) { return !entry.risks.isEmpty(); });
}

QString riskWarning(qsizetype risky, qsizetype count)
{
    // Each translated part is escaped on its own before the two are joined, so a "<" or "&" in a
    // translation shows as text while the lead stays bold.
    return QStringLiteral("<b>%1</b>%2")
        .arg(tr("Runs scripts. ").toHtmlEscaped(),
             tr("%1 of %2 skills include scripts. You'll see each one before anything is "
                "installed.")
                 .arg(risky)
                 .arg(count)
                 .toHtmlEscaped());
}

qsizetype visibleCount(qsizetype count, bool showAll)
{
    // With foldedRows at 4, ten rows give 4 when folded and 10 when all are shown; three rows give
    // 3 either way.
    return showAll || count <= foldedRows ? count : foldedRows;
}

QString switchTitle(qsizetype count, bool showAll)
{
    // Four rows or fewer are never folded, so there is nothing to switch.
    if (count <= foldedRows)
        return {};
    return showAll ? tr("Show fewer") : tr("Show all %1").arg(count);
}

} // namespace SkillRepoCardText
