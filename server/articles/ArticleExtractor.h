#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

// The readable text of a page, as the article endpoint answers it.
struct ArticleText
{
    QString markdown;
    std::optional<QString> title;
    std::optional<QString> byline;
    qint64 minutes = 0;
    qint64 words = 0;
    QString source; // the address the text was read from
};

// Turns a fetched page into Markdown: the page's main content (its largest <article>, else
// <main>, else <body>) without navigation, scripts and forms, with headings, paragraphs,
// lists, quotes, code, links, emphasis and the content's pictures kept, and without the
// paragraph that repeats the byline. Plain-text pages are taken as they are.
namespace ArticleExtractor {

// Nothing when the page has no readable words or is neither HTML nor plain text.
std::optional<ArticleText> extract(const QByteArray &body, const QByteArray &contentType,
                                   const QUrl &url);

constexpr int wordsPerMinute = 200;

} // namespace ArticleExtractor
