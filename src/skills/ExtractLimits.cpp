#include "skills/ExtractLimits.h"

#include "skills/SkillInstallError.h"

#include <QStringList>

#include <numeric>

SkillInstallError ExtractLimits::tooLarge()
{
    return SkillInstallError::extractFailed(QStringLiteral("archive too large"));
}

namespace {

// A character that would move the cursor, ring, recolour a terminal or turn the text's
// direction where the error is printed or shown.
bool isControl(char32_t code)
{
    return QChar::category(code) == QChar::Other_Control || code == 0x2028 || code == 0x2029 ||
           (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069) ||
           code == 0x200E || code == 0x200F;
}

QString escaped(char32_t code)
{
    switch (code) {
    case u'\n':
        return QStringLiteral("\\n");
    case u'\r':
        return QStringLiteral("\\r");
    case u'\t':
        return QStringLiteral("\\t");
    default:
        return code < 0x100 ? QStringLiteral("\\x%1").arg(uint(code), 2, 16, QChar(u'0'))
                            : QStringLiteral("\\u%1").arg(uint(code), 4, 16, QChar(u'0'));
    }
}

// The text's characters as they are shown, a surrogate pair as one.
QStringList shownPieces(const QString &text)
{
    QStringList pieces;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const bool pair =
            text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate();
        const char32_t code =
            pair ? QChar::surrogateToUcs4(text[at], text[at + 1]) : text[at].unicode();
        pieces.append(isControl(code) ? escaped(code) : text.mid(at, pair ? 2 : 1));
        at += pair ? 1 : 0;
    }
    return pieces;
}

} // namespace

QString ExtractLimits::shown(const QString &text)
{
    const QStringList pieces = shownPieces(text);
    const qsizetype length =
        std::accumulate(pieces.begin(), pieces.end(), qsizetype(0),
                        [](qsizetype sum, const QString &piece) { return sum + piece.size(); });
    if (length <= shownCharacters)
        return pieces.join(QString());
    // Whole pieces from each end, so no escape or surrogate pair is cut in two.
    const qsizetype headRoom = shownCharacters / 2;
    const qsizetype tailRoom = shownCharacters - headRoom - 1;
    QString head;
    for (qsizetype at = 0; head.size() + pieces[at].size() <= headRoom; ++at)
        head += pieces[at];
    QString tail;
    for (qsizetype at = pieces.size() - 1; tail.size() + pieces[at].size() <= tailRoom; --at)
        tail.prepend(pieces[at]);
    return head + QChar(0x2026) + tail;
}

SkillInstallError ExtractLimits::fileTooLarge(const QString &path)
{
    return SkillInstallError::extractFailed(shown(path) + QStringLiteral(": file too large"));
}

SkillInstallError ExtractLimits::tooDeep() const
{
    return SkillInstallError::extractFailed(
        QStringLiteral("folders nested deeper than %1").arg(maxDepth));
}
