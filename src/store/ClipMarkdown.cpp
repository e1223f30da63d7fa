#include "store/ClipMarkdown.h"

#include "base/TextTrim.h"

#include <QStringList>
#include <QTextBoundaryFinder>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ClipMarkdown {

namespace {

// The document's own headings take levels 1 to 3.
constexpr qsizetype headingLevelsAbove = 3;
constexpr qsizetype deepestHeadingLevel = 6;
constexpr int mostStars = 5;

// The characters that end a line in Unicode, the same vertical ones that trimming removes.
bool isLineBreak(QChar character)
{
    switch (character.unicode()) {
    case u'\n':
    case u'\r':
    case u'\v':
    case u'\f':
    case u'\u0085':
    case u'\u2028':
    case u'\u2029':
        return true;
    default:
        return false;
    }
}

// A carriage return followed by a line feed is one line break.
QStringList splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (!isLineBreak(text[at]))
            continue;
        lines.append(text.mid(start, at - start));
        if (text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n')
            ++at;
        start = at + 1;
    }
    lines.append(text.mid(start));
    return lines;
}

// A headline that ran over lines would end its heading early.
QString oneLine(const QString &text)
{
    return splitLines(text).join(u' ');
}

// Longer than any run of backquotes in the text, so that none of them closes the block.
QString fenceFor(const QString &text)
{
    qsizetype longest = 0;
    qsizetype run = 0;
    for (const QChar character : text) {
        run = character == u'`' ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return QString(std::max<qsizetype>(3, longest + 1), u'`');
}

QString trimmedOfSpaceAndNumberSigns(const QString &text)
{
    const auto trimmable = [](QChar character) { return character.isSpace() || character == u'#'; };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && trimmable(text[start]))
        ++start;
    while (end > start && trimmable(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

QString cutToFirstLineLength(const QString &line)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, line);
    qsizetype cut = 0;
    int count = 0;
    while (graphemes.toNextBoundary() != -1) {
        ++count;
        if (count == firstLineLength - 1)
            cut = graphemes.position();
        if (count > firstLineLength)
            return line.left(cut) + u'…';
    }
    return line;
}

QString escapedBrackets(QString text)
{
    return text.replace(u'[', u"\\["_s).replace(u']', u"\\]"_s);
}

// The kinds whose text is shown as a fenced block, with the headline used when they have
// no title.
std::optional<QString> fencedKindWord(ClipKind kind)
{
    switch (kind) {
    case ClipKind::Json:
        return u"JSON"_s;
    case ClipKind::Command:
        return u"Command"_s;
    case ClipKind::Code:
        return u"Code"_s;
    default:
        return std::nullopt;
    }
}

QString demotedHeading(const QString &line)
{
    qsizetype level = 0;
    while (level < line.size() && line[level] == u'#')
        ++level;
    if (level == 0 || level == line.size() || line[level] != u' ')
        return line;
    const qsizetype newLevel = std::min(level + headingLevelsAbove, deepestHeadingLevel);
    return QString(newLevel, u'#') + line.mid(level);
}

// Drops a leading heading that repeats the entry's headline, with the empty lines after it,
// and moves the remaining headings below the document's own.
QString nested(const QString &bodyText, const QString &heading)
{
    QStringList lines = splitLines(bodyText);
    if (lines.first().startsWith(u'#') && trimmedOfSpaceAndNumberSigns(lines.first()) == heading) {
        lines.removeFirst();
        while (!lines.isEmpty() && lines.first().trimmed().isEmpty())
            lines.removeFirst();
    }
    for (QString &line : lines)
        line = demotedHeading(line);
    return lines.join(u'\n');
}

QString tagsItem(const QStringList &tags)
{
    QStringList items;
    for (const QString &tag : tags)
        items.append(u'#' + QString(tag).replace(u' ', u'_'));
    return items.join(u' ');
}

QString starsItem(int readingValue)
{
    // The rating comes from the server, which does not hold it to 0 to 5: a larger value
    // would flood the line, and a negative one has no stars to show.
    return QString(std::clamp(readingValue, 0, mostStars), u'★');
}

QString metaLine(const Clip &clip, const QString &createdAt)
{
    QStringList items{createdAt};
    const QStringList tags = clip.displayTags();
    if (!tags.isEmpty())
        items.append(tagsItem(tags));
    if (clip.readingValue)
        items.append(starsItem(*clip.readingValue));
    return u'*' + items.join(u" · "_s) + u'*';
}

QString keyPointLines(const QStringList &points)
{
    QStringList lines;
    for (const QString &point : points)
        lines.append(u"- "_s + point);
    return lines.join(u'\n');
}

bool hasText(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

// The headline as its parts give it, which may hold line breaks.
QString headlineOverLines(const Clip &clip)
{
    const QString bodyText = trimWhitespaceAndNewlines(clip.text);
    if (clip.kind == ClipKind::Url)
        return u'[' + escapedBrackets(clip.title.value_or(bodyText)) + u"]("_s + bodyText + u')';
    if (const std::optional<QString> word = fencedKindWord(clip.kind))
        return escapedBrackets(clip.title.value_or(*word));
    return escapedBrackets(clip.title.value_or(firstLine(bodyText)));
}

} // namespace

QString entry(const Clip &clip, const QString &createdAt)
{
    QStringList parts{u"### "_s + headline(clip), metaLine(clip, createdAt)};
    if (hasText(clip.summary))
        parts.append(u"> "_s + *clip.summary);
    if (clip.keyPoints && !clip.keyPoints->isEmpty())
        parts.append(keyPointLines(*clip.keyPoints));
    if (const std::optional<QString> text = body(clip))
        parts.append(*text);
    if (hasText(clip.note))
        parts.append(u"**Note:** "_s + *clip.note);
    return parts.join(u"\n\n"_s) + u'\n';
}

QString headline(const Clip &clip)
{
    return oneLine(headlineOverLines(clip));
}

std::optional<QString> body(const Clip &clip)
{
    if (clip.kind == ClipKind::Url)
        return std::nullopt;
    const QString bodyText = trimWhitespaceAndNewlines(clip.text);
    if (fencedKindWord(clip.kind)) {
        const QString fence = fenceFor(bodyText);
        return fence + u'\n' + bodyText + u'\n' + fence;
    }

    const QString first = firstLine(bodyText);
    if (!clip.title && bodyText == first)
        return std::nullopt;
    const QString text = nested(bodyText, clip.title.value_or(first));
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

QString firstLine(const QString &text)
{
    const auto lineEnd = std::find_if(text.cbegin(), text.cend(), isLineBreak);
    const QString line = text.first(lineEnd - text.cbegin());
    return cutToFirstLineLength(trimmedOfSpaceAndNumberSigns(line));
}

} // namespace ClipMarkdown
