#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUrl>

#include <functional>
#include <optional>

// One block of an article's Markdown.
struct MarkdownBlock
{
    enum class Type : quint8 { Heading, Paragraph, List, Quote, Code, Image, Rule };

    // The small fields sit together: an article may hold hundreds of thousands of blocks.
    Type type = Type::Paragraph;
    bool ordered = false;
    // The number of "#" of a heading.
    int level = 0;
    // The text of a heading, paragraph, quote or code block; an image's alternative text.
    QString text;
    QStringList items;
    QUrl url;

    static MarkdownBlock heading(int level, QString text);
    static MarkdownBlock paragraph(QString text);
    static MarkdownBlock list(QStringList items, bool ordered);
    static MarkdownBlock quote(QString text);
    static MarkdownBlock code(QString text);
    static MarkdownBlock image(QUrl url, QString alt);
    static MarkdownBlock rule();

    friend bool operator==(const MarkdownBlock &, const MarkdownBlock &) = default;
};
Q_DECLARE_TYPEINFO(MarkdownBlock, Q_RELOCATABLE_TYPE);

// The block forms a saved page's text is set in: fences, "#" headings, two rules, image
// lines, quotes, bulleted and numbered items, paragraphs. One pass over the lines; anything
// else (tables, HTML, indentation) reads as paragraph text.
namespace MarkdownBlocks {

// The blocks of a text. A first level-1 heading, or a picture before anything but headings,
// that repeats dropTitle (ignoring case) is left out, because the reader shows the title
// itself. Never fails.
QList<MarkdownBlock> parse(QStringView markdown, const std::optional<QString> &dropTitle = {});

// The same blocks, each handed to take once it is complete, so that a caller that turns them
// into something else never holds them all.
void parse(QStringView markdown, const std::optional<QString> &dropTitle,
           const std::function<void(MarkdownBlock &&)> &take);

// Tab or a Unicode space separator; line breaks are not white space here.
bool isWhiteSpace(char32_t c);

// The text without white space at either end.
QStringView trimmed(QStringView text);

} // namespace MarkdownBlocks
