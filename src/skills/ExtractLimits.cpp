#include "skills/ExtractLimits.h"

#include "skills/SkillInstallError.h"

#include <QStringList>

#include <unicode/uchar.h>

#include <numeric>
#include <utility>

SkillInstallError ExtractLimits::tooLarge()
{
    return SkillInstallError::extractFailed(QStringLiteral("archive too large"));
}

namespace {

// A character that would move the cursor, ring, recolour a terminal or turn the text's
// direction where the error is printed or shown, or that shows nothing at all: controls,
// format characters (direction marks, invisible operators, tags), line and paragraph
// separators, code points no character has been given yet, and the letters meant to be
// invisible (the Hangul fillers). The joiners and the variation selectors stay: emoji and
// scripts need them, and they are marks, not format characters.
bool isControl(char32_t code)
{
    if (code == 0x200C || code == 0x200D)
        return false;
    switch (u_charType(UChar32(code))) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_UNASSIGNED:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
        return true;
    case U_OTHER_LETTER:
        return u_hasBinaryProperty(UChar32(code), UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
    default:
        return false;
    }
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
        if (code < 0x100)
            return QStringLiteral("\\x%1").arg(uint(code), 2, 16, QChar(u'0'));
        return code < 0x10000 ? QStringLiteral("\\u%1").arg(uint(code), 4, 16, QChar(u'0'))
                              : QStringLiteral("\\U%1").arg(uint(code), 8, 16, QChar(u'0'));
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

bool inName(QChar character)
{
    return character.isLetterOrNumber() || character == u'/' || character == u'.' ||
           character == u'_' || character == u'-';
}

// Where the words name the member, or the folder of it that they are about: the member's
// longest leading part, whole or cut between pieces, that stands in them as a name of its own.
std::pair<qsizetype, qsizetype> namedPart(const QString &member, const QString &words)
{
    for (qsizetype length = member.size(); length > 0;
         length = member.lastIndexOf(u'/', length - 1)) {
        const QStringView part = QStringView(member).first(length);
        for (qsizetype at = words.indexOf(part); at >= 0; at = words.indexOf(part, at + 1)) {
            const qsizetype end = at + length;
            if ((at == 0 || !inName(words[at - 1])) && (end == words.size() || !inName(words[end])))
                return {at, length};
        }
    }
    return {-1, 0};
}

} // namespace

QString ExtractLimits::shown(const QString &text, qsizetype limit)
{
    const QStringList pieces = shownPieces(text);
    const qsizetype length =
        std::accumulate(pieces.begin(), pieces.end(), qsizetype(0),
                        [](qsizetype sum, const QString &piece) { return sum + piece.size(); });
    if (length <= limit)
        return pieces.join(QString());
    // Whole pieces from each end, so no escape or surrogate pair is cut in two.
    const qsizetype headRoom = limit / 2;
    const qsizetype tailRoom = limit - headRoom - 1;
    QString head;
    for (qsizetype at = 0; head.size() + pieces[at].size() <= headRoom; ++at)
        head += pieces[at];
    QString tail;
    for (qsizetype at = pieces.size() - 1; tail.size() + pieces[at].size() <= tailRoom; --at)
        tail.prepend(pieces[at]);
    return head + QChar(0x2026) + tail;
}

QString ExtractLimits::aboutMember(const QString &member, const QString &words)
{
    const auto [at, length] = namedPart(member, words);
    const QString before = at < 0 ? QString() : shown(words.left(at));
    const QString after = shown(at < 0 ? QStringLiteral(": ") + words : words.sliced(at + length));
    const QString name = at < 0 ? member : member.left(length);
    // The words are short but for the name; the name keeps whatever room they leave.
    const qsizetype room = std::max(shownCharacters - before.size() - after.size(), qsizetype(1));
    return shown(before + shown(name, room) + after);
}

SkillInstallError ExtractLimits::fileTooLarge(const QString &path)
{
    return SkillInstallError::extractFailed(aboutMember(path, QStringLiteral("file too large")));
}

SkillInstallError ExtractLimits::tooDeep() const
{
    return SkillInstallError::extractFailed(
        QStringLiteral("folders nested deeper than %1").arg(maxDepth));
}
