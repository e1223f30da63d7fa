#include "base/TextLength.h"

#include <QTextBoundaryFinder>

namespace {

qsizetype clustersIn(QStringView text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

} // namespace

qsizetype characterCount(QStringView text)
{
    return clustersIn(text);
}

QString firstCharacters(const QString &text, qsizetype count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (qsizetype taken = 0; taken < count && end >= 0; ++taken)
        end = finder.toNextBoundary();
    return end < 0 ? text : text.first(end);
}

bool hasMoreCharactersThan(QStringView text, qsizetype count)
{
    // A character is at least one UTF-16 unit.
    if (text.size() <= count)
        return false;
    // A prefix of a few units a character decides, unless its characters are unusually long.
    const QStringView prefix = text.first(std::min(text.size(), 8 * (count + 1)));
    if (prefix.size() < text.size() && clustersIn(prefix) - 1 > count)
        return true; // the prefix may end inside its last character
    return clustersIn(text) > count;
}
