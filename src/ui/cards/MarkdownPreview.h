#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The quick line-by-line preview of a Markdown clip: no document tree, only each line's
// first characters decide how it is drawn. Lines made only of hashtags read as blank.
struct MarkdownPreview
{
    struct Row
    {
        enum class Kind { Gap, Heading, Title, Bullet, Quote, Plain };

        Kind kind = Kind::Plain;
        int level = 0;
        // The line's text without its marker.
        QString text;

        friend bool operator==(const Row &, const Row &) = default;
    };

    // A preview of a few lines reads only as far as them, and cuts each line at this length;
    // without a line limit every line is read whole.
    static constexpr qsizetype lineLength = 2000;

    // The lines shown: split at line feeds (a carriage return before one belongs to the
    // break), hashtag lines emptied, the first lineLimit kept.
    static QStringList lines(QStringView text, std::optional<int> lineLimit);
    // The position of the first line that is not blank.
    static std::optional<qsizetype> firstLine(const QStringList &lines);
    // 1 to 3 for "# " to "### "; nothing otherwise.
    static std::optional<int> headingLevel(QStringView line);
    // The row of each line, in order. The first line that is not blank and begins with no
    // marker ("- ", "* ", "> ", "#") is the title; with showsTitle false it has no row. A part
    // that goes on from an earlier one (opensText false) has no title.
    static QList<Row> rows(QStringView text, std::optional<int> lineLimit, bool showsTitle,
                           bool opensText = true);

private:
    static std::optional<Row> row(const QString &line, qsizetype index,
                                  std::optional<qsizetype> first, bool showsTitle);
};
