/*
 * Turns Markdown text into preview rows by looking only at how each line begins. lines cuts the
 * text to the limit and empties hashtag-only lines, and firstLine finds the title candidate. rows
 * hands each line and that index to row, which picks the kind and strips the marker. Emptied lines
 * and blank lines both become Gap rows.
 */
#include "ui/cards/MarkdownPreview.h"

#include "present/TextHelpers.h"

#include <algorithm>

namespace {

bool isHashtag(QStringView word)
{
    // Needs at least two characters and exactly one leading '#': "#tag" counts, while "#" and
    // "##x" do not, so "# Heading" is never emptied as a hashtag line.
    return word.size() > 1 && word[0] == u'#' && word[1] != u'#';
}

bool onlyHashtags(const QString &line)
{
    const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
    return !words.isEmpty() && std::all_of(words.begin(), words.end(), isHashtag);
}

} // namespace

QStringList MarkdownPreview::lines(QStringView text, std::optional<int> lineLimit)
{
    if (lineLimit) {
        // Up to the line feed that ends the last line kept.
        qsizetype end = -1;
        // With limit 2 and "a\nb\nc", end goes to 1 and then 3, so the text is cut to "a\nb". With
        // a limit of 0 or less, end stays -1 and the clamp leaves no text.
        for (int line = 0; line < *lineLimit && end < text.size(); ++line) {
            const qsizetype feed = text.indexOf(u'\n', end + 1);
            end = feed < 0 ? text.size() : feed;
        }
        text = text.first(std::clamp<qsizetype>(end, 0, text.size()));
    }
    QStringList result = splitLines(text.toString(), Qt::KeepEmptyParts);
    // Drops whatever lines remain past the limit, which covers the case of a limit of 0.
    if (lineLimit && result.size() > *lineLimit)
        result.resize(qMax(0, *lineLimit));
    for (QString &line : result) {
        if (lineLimit)
            line.truncate(lineLength);
        if (onlyHashtags(line))
            line.clear();
    }
    return result;
}

std::optional<qsizetype> MarkdownPreview::firstLine(const QStringList &lines)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!trimSpacesAndTabs(lines[i]).isEmpty())
            return i;
    }
    return std::nullopt;
}

std::optional<int> MarkdownPreview::headingLevel(QStringView line)
{
    int hashes = 0;
    // Counting stops at four, which is enough to reject "####". A space must follow the hashes, so
    // "#x" and a lone "#" are no heading.
    while (hashes < line.size() && hashes < 4 && line[hashes] == u'#')
        ++hashes;
    if (hashes == 0 || hashes > 3 || hashes >= line.size() || line[hashes] != u' ')
        return std::nullopt;
    return hashes;
}

QList<MarkdownPreview::Row> MarkdownPreview::rows(QStringView text, std::optional<int> lineLimit,
                                                  bool showsTitle, bool opensText)
{
    const QStringList shown = lines(text, lineLimit);
    // A nullopt first never equals an index, so without opensText no line becomes the title.
    const std::optional<qsizetype> first = opensText ? firstLine(shown) : std::nullopt;
    QList<Row> result;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (auto made = row(shown[i], i, first, showsTitle))
            result.append(std::move(*made));
    }
    return result;
}

std::optional<MarkdownPreview::Row> MarkdownPreview::row(const QString &line, qsizetype index,
                                                         std::optional<qsizetype> first,
                                                         bool showsTitle)
{
    const QString trimmed = trimSpacesAndTabs(line);
    if (trimmed.isEmpty())
        return Row{Row::Kind::Gap};
    if (const auto level = headingLevel(trimmed)) {
        QStringView rest = QStringView(trimmed).sliced(*level);
        while (rest.startsWith(u' '))
            rest = rest.sliced(1);
        return Row{Row::Kind::Heading, *level, rest.toString()};
    }
    const bool marked = trimmed.startsWith(u"- ") || trimmed.startsWith(u"* ") ||
                        trimmed.startsWith(u"> ") || trimmed.startsWith(u'#');
    // Only a plain first line is a title; without a title row the view around the preview
    // shows it as its title, so it is left out here. A marked first line is content.
    if (first == index && !marked)
        return showsTitle ? std::optional(Row{Row::Kind::Title, 0, trimmed}) : std::nullopt;
    // Task boxes are tried before the plain "- " bullet, which would otherwise keep "[ ] " in the
    // text.
    for (const QStringView task : {u"- [ ] ", u"- [x] ", u"- [X] "}) {
        if (trimmed.startsWith(task))
            return Row{Row::Kind::Bullet, 0, trimmed.sliced(task.size())};
    }
    if (trimmed.startsWith(u"- ") || trimmed.startsWith(u"* "))
        return Row{Row::Kind::Bullet, 0, trimmed.sliced(2)};
    if (trimmed.startsWith(u"> "))
        return Row{Row::Kind::Quote, 0, trimmed.sliced(2)};
    return Row{Row::Kind::Plain, 0, trimmed};
}
