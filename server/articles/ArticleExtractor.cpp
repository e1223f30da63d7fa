/*
 * Turns a fetched page into ArticleText. Plain text is decoded and counted as it is. HTML is
 * decoded with its declared charset and streamed once through ArticlePageReader, which feeds open,
 * close and text events to title, heading and byline trackers and to a MarkdownWriter for the
 * current article or frame. It keeps the largest top-level article, else the frame. The byline's
 * repeat paragraph is then dropped from the chosen Markdown, and the reading time is derived from
 * the remaining words.
 */
#include "server/articles/ArticleExtractor.h"

#include "server/articles/HtmlReader.h"
#include "server/articles/MarkdownWriter.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace ArticleExtractor {

namespace {

QString charsetOf(const QByteArray &contentType, const QByteArray &body)
{
    // The Content-Type header is searched first and the first 4096 bytes of the body second, so a
    // charset declared in a meta tag is also found; with neither, UTF-8 is assumed.
    static const QRegularExpression declared(QStringLiteral(R"(charset\s*=\s*["']?([\w.:-]+))"),
                                             QRegularExpression::CaseInsensitiveOption);
    QRegularExpressionMatch match = declared.match(QString::fromLatin1(contentType));
    if (!match.hasMatch())
        match = declared.match(QString::fromLatin1(body.left(4096)));
    return match.hasMatch() ? match.captured(1) : QStringLiteral("utf-8");
}

QString decodedText(const QByteArray &body, const QByteArray &contentType)
{
    // An unknown or misspelt charset name gives an invalid decoder, which is replaced by UTF-8
    // rather than failing.
    QStringDecoder decoder(charsetOf(contentType, body).toLatin1().constData());
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    return decoder.decode(body);
}

bool isBlankText(QStringView text)
{
    // An empty string counts as blank.
    return std::all_of(text.begin(), text.end(),
                       [](QChar character) { return character.isSpace(); });
}

std::optional<QString> nonEmpty(const QString &text)
{
    // Runs of white space become one space and the ends are trimmed; text that was all white space
    // gives nothing.
    const QString simplified = text.simplified();
    return simplified.isEmpty() ? std::nullopt : std::optional(simplified);
}

// The text of the first element of one name whose text is not blank. Only the outermost of
// nested ones can be it: its text holds theirs.
class FirstElementText
{
public:
    explicit FirstElementText(QByteArrayView name)
        : m_name(name)
    {}

    // Only the first element of the name that is not nested in another one is tracked; depth is
    // the reader's count, with the outermost element at 1, so 0 means none is open.
    void open(QByteArrayView name, int depth)
    {
        if (!m_done && m_root == 0 && name == m_name)
            m_root = depth;
    }

    void text(const QString &text)
    {
        // Blank text before the first visible text is skipped; after it, every piece, blank or
        // not, is appended with a separating space.
        if (m_root == 0 || m_done)
            return;
        m_collecting = m_collecting || !isBlankText(text);
        if (m_collecting)
            m_text += text + u' ';
    }

    // When the tracked element closes without visible text, m_done stays false and a later element
    // of the same name is tried: for <h1> </h1><h1>News</h1> the result is "News".
    void close(int depth)
    {
        if (depth != m_root)
            return;
        m_root = 0;
        m_done = m_collecting;
    }

    // The extra spaces appended in text are collapsed here.
    std::optional<QString> found() const { return m_done ? nonEmpty(m_text) : std::nullopt; }

private:
    QByteArrayView m_name;
    int m_root = 0;
    bool m_collecting = false;
    bool m_done = false;
    QString m_text;
};

// The first element marked as the author's whose text is short enough for a byline. The text
// of the open candidates is kept once, white space collapsed, each candidate knowing where
// its own begins, so nested candidates cost no more than one.
class BylineCandidates
{
public:
    // Longest byline in characters; the meta author value is also cut to this length.
    static constexpr qsizetype longest = 100;

    void open(const HtmlStartTag &tag, int depth)
    {
        if (m_found)
            return;
        // An element is a candidate when rel is exactly author or its class contains byline in any
        // case, as in class="post-Byline".
        const bool author = tag.attribute("rel") == QLatin1String("author") ||
                            tag.attribute("class").value_or(QString()).contains(
                                QLatin1String("byline"), Qt::CaseInsensitive);
        if (author)
            m_open.push_back({depth, m_text.size(), m_opened++});
    }

    void text(const QString &text)
    {
        if (m_open.empty())
            return;
        // Each run of white space becomes one space, and a space follows each piece of text, so
        // adjacent text nodes never run together.
        for (const QChar character : text) {
            if (!character.isSpace())
                m_text += character;
            else
                appendSpace();
        }
        appendSpace();
    }

    void close(int depth)
    {
        // Only the close at the innermost candidate's depth settles a candidate; closes of other
        // elements are ignored.
        if (m_open.empty() || m_open.back().depth != depth)
            return;
        const Candidate candidate = m_open.back();
        m_open.pop_back();
        // The candidate's slice is trimmed of the one space that may begin or end it.
        qsizetype begin = candidate.offset;
        if (begin < m_text.size() && m_text[begin] == u' ')
            ++begin;
        qsizetype end = m_text.size();
        if (end > begin && m_text[end - 1] == u' ')
            --end;
        const bool fits = end > begin && end - begin <= longest;
        // The earliest opened candidate that fits wins. For <div class="byline">By <a
        // rel="author">Ann</a></div>, the link closes first with "Ann" and order 1, then the div
        // gives "By Ann" with order 0 and replaces it.
        if (fits && (!m_best || candidate.order < m_best->order))
            m_best = Best{candidate.order, begin, end - begin};
        // The answer is settled only when the outermost candidate closes. After that m_found stops
        // all later candidates. If none fitted, the buffer is cleared and later candidates are
        // still considered.
        if (!m_open.empty())
            return;
        if (m_best)
            m_found = m_text.mid(m_best->begin, m_best->length);
        m_best.reset();
        m_text.clear();
    }

    std::optional<QString> found() const { return m_found; }

private:
    struct Candidate
    {
        int depth = 0;
        qsizetype offset = 0;
        qint64 order = 0;
    };

    struct Best
    {
        qint64 order = 0;
        qsizetype begin = 0;
        qsizetype length = 0;
    };

    void appendSpace()
    {
        // A space is never added at the start of the buffer or after another space.
        if (!m_text.isEmpty() && m_text.back() != u' ')
            m_text += u' ';
    }

    std::vector<Candidate> m_open;
    QString m_text;
    qint64 m_opened = 0;
    std::optional<Best> m_best;
    std::optional<QString> m_found;
};

struct ChosenContent
{
    QString markdown;
    qint64 words = 0;
    QList<MarkdownWriter::LeadParagraph> leads;

    // Copies the writer's Markdown, word count and lead paragraphs, so the result outlives the
    // writer.
    static ChosenContent of(const MarkdownWriter &writer)
    {
        return {writer.markdown(), writer.words(), writer.leadParagraphs()};
    }
};

// A byline read the same with or without its "By", in any case and spacing.
QString bylineKey(const QString &text)
{
    // Case-folded and collapsed, with a leading "by " removed, so "By  Ann Lee" and "ann lee" give
    // the same key.
    QString key = text.simplified().toCaseFolded();
    if (key.startsWith(QLatin1String("by ")))
        key.remove(0, 3);
    return key;
}

// The page's own byline paragraph says again what the byline field says: the first short
// paragraph near the top that reads as the byline is left out, with the space after it.
void dropRepeatedByline(ChosenContent &content, const std::optional<QString> &byline)
{
    if (!byline)
        return;
    const QString key = bylineKey(*byline);
    // Only the first lead paragraph whose key matches is removed; a later repeat is kept.
    for (const MarkdownWriter::LeadParagraph &lead : std::as_const(content.leads)) {
        if (bylineKey(lead.plain) != key)
            continue;
        qsizetype from = lead.from;
        qsizetype to = lead.to;
        // Inside the text, the newlines before the paragraph go with it. At the very top, the
        // newlines after it go instead. So "Intro\n\nBy Ann\n\nText" becomes "Intro\n\nText".
        if (from > 0) {
            while (from > 0 && content.markdown[from - 1] == u'\n')
                --from;
        } else {
            while (to < content.markdown.size() && content.markdown[to] == u'\n')
                ++to;
        }
        content.markdown.remove(from, to - from);
        // The word count is lowered by the paragraph's words and never goes below zero.
        content.words = std::max<qint64>(0, content.words - MarkdownText::countWords(lead.plain));
        return;
    }
}

// Reads the page once: its content (the top-level <article> with the most text, else its
// first <main>, else its <body>) as Markdown, and its title and byline. A nested article has
// no more text than the one around it, and so never wins; only one is written at a time.
class ArticlePageReader final : public HtmlSink
{
public:
    // Each writer created for an article or frame gets the same link budget.
    ArticlePageReader(const QUrl &base, qsizetype linkBudget)
        : m_base(base)
        , m_linkBudget(linkBudget)
    {}

    void open(const HtmlStartTag &tag) override
    {
        // The depth is raised before any tracker sees the tag, so the outermost element is 1 and 0
        // keeps meaning that nothing is open.
        const int depth = ++m_depth;
        noteMeta(tag);
        m_title.open(tag.name(), depth);
        m_heading.open(tag.name(), depth);
        m_byline.open(tag, depth);
        // While an article is open, every tag, including a nested article, goes to its writer, so
        // nested articles never start their own. Once one article has been finished, tags outside
        // articles no longer reach a frame.
        if (m_article)
            m_article->open(tag);
        else if (tag.name() == "article")
            startArticle(tag);
        else if (!m_bestArticle)
            openInFrame(tag);
    }

    void close(QByteArrayView name) override
    {
        // The depth of the closing element is taken before the count is lowered, matching the
        // depth its open recorded; this relies on closes pairing with opens.
        const int depth = m_depth--;
        m_title.close(depth);
        m_heading.close(depth);
        m_byline.close(depth);
        if (m_article) {
            m_article->close(name);
            if (depth == m_articleRoot)
                endArticle();
        } else if (m_frameRoot != 0) {
            m_frame->close(name);
            if (depth == m_frameRoot) {
                m_frame->finish();
                m_frameRoot = 0;
            }
        }
    }

    void text(const QString &text) override
    {
        m_title.text(text);
        m_heading.text(text);
        m_byline.text(text);
        if (m_article) {
            // An article's size is the count of its text characters with the ends of each piece
            // trimmed.
            m_articleLength += QStringView(text).trimmed().size();
            m_article->text(text);
        } else if (m_frameRoot != 0) {
            m_frame->text(text);
        }
    }

    std::optional<ChosenContent> content() const
    {
        // A finished article is preferred to the main or body frame.
        if (m_bestArticle)
            return m_bestArticle;
        if (m_frame)
            return ChosenContent::of(*m_frame);
        return std::nullopt;
    }

    std::optional<QString> title() const
    {
        // The og:title meta wins, then the first <title> with visible text, then the first such
        // <h1>.
        if (m_sharedTitle)
            return m_sharedTitle;
        if (const std::optional<QString> title = m_title.found())
            return title;
        return m_heading.found();
    }

    std::optional<QString> byline() const
    {
        // The meta author is preferred to a byline found in the page's elements.
        if (m_author)
            return m_author->left(BylineCandidates::longest);
        return m_byline.found();
    }

private:
    void noteMeta(const HtmlStartTag &tag)
    {
        if (tag.name() != "meta")
            return;
        // The content attribute is read only when a matching meta needs it.
        const auto content = [&] { return nonEmpty(tag.attribute("content").value_or(QString())); };
        const auto names = [&](QByteArrayView attribute, QLatin1String value) {
            return tag.attribute(attribute).value_or(QString()).compare(value,
                                                                        Qt::CaseInsensitive) == 0;
        };
        // The first matching meta of each kind is kept; later ones are ignored.
        if (!m_sharedTitle && names("property", QLatin1String("og:title")))
            m_sharedTitle = content();
        if (!m_author && names("name", QLatin1String("author")))
            m_author = content();
    }

    void openInFrame(const HtmlStartTag &tag)
    {
        const bool main = tag.name() == "main" || tag.attribute("role") == QLatin1String("main");
        // A <main>, or role="main", replaces a body frame and discards what it wrote, but a second
        // main does not replace the first. A body starts a frame only when there is none yet.
        if ((main && !m_frameIsMain) || (!m_frame && tag.name() == "body")) {
            m_frame.emplace(m_base, m_linkBudget);
            m_frameRoot = m_depth;
            m_frameIsMain = main;
        }
        // Tags reach the frame only while its element is open; after it closes, the rest of the
        // page is not written.
        if (m_frameRoot != 0)
            m_frame->open(tag);
    }

    void startArticle(const HtmlStartTag &tag)
    {
        // Starting an article discards any frame written so far.
        m_frame.reset();
        m_frameRoot = 0;
        m_article.emplace(m_base, m_linkBudget);
        m_articleRoot = m_depth;
        m_articleLength = 0;
        m_article->open(tag);
    }

    void endArticle()
    {
        m_article->finish();
        // Only a strictly larger article replaces the best, so of two equal ones the first stays.
        // m_bestLength starts at -1, so even an article with no text is kept.
        if (m_articleLength > m_bestLength) {
            m_bestArticle = ChosenContent::of(*m_article);
            m_bestLength = m_articleLength;
        }
        m_article.reset();
    }

    QUrl m_base;
    qsizetype m_linkBudget = 0;
    int m_depth = 0;
    std::optional<MarkdownWriter> m_frame;
    int m_frameRoot = 0; // the depth of the frame's element while it is open
    bool m_frameIsMain = false;
    std::optional<MarkdownWriter> m_article;
    int m_articleRoot = 0;
    qsizetype m_articleLength = 0;
    std::optional<ChosenContent> m_bestArticle;
    qsizetype m_bestLength = -1;
    FirstElementText m_title{"title"};
    FirstElementText m_heading{"h1"};
    BylineCandidates m_byline;
    std::optional<QString> m_sharedTitle;
    std::optional<QString> m_author;
};

// Reading time is rounded up with a floor of one minute: 450 words give (450 + 199) / 200 = 3
// minutes.
ArticleText finished(QString markdown, qint64 words, const QUrl &url)
{
    ArticleText article;
    article.markdown = std::move(markdown);
    article.words = words;
    article.minutes = std::max<qint64>(1, (words + wordsPerMinute - 1) / wordsPerMinute);
    article.source = url.toString();
    return article;
}

} // namespace

std::optional<ArticleText> extract(const QByteArray &body, const QByteArray &contentType,
                                   const QUrl &url)
{
    // Only the media type before any parameters counts, lowered, so "Text/HTML; charset=UTF-8" is
    // read as text/html.
    const QByteArray type = contentType.split(';').first().trimmed().toLower();
    if (type == "text/plain") {
        const QString text = decodedText(body, contentType);
        const qint64 words = MarkdownText::countWords(text);
        if (words == 0)
            return std::nullopt;
        // Plain text is kept as it is apart from the trimmed ends and one final newline.
        return finished(text.trimmed() + u'\n', words, url);
    }
    // A missing content type is read as HTML.
    if (type != "text/html" && type != "application/xhtml+xml" && !type.isEmpty())
        return std::nullopt;

    // Link addresses may take half the page and a little more: a short page keeps its links.
    ArticlePageReader reader(url, body.size() / 2 + 4096);
    // The page is decoded with its own charset and handed to the reader as UTF-8 whatever that
    // charset was.
    HtmlReader::read(decodedText(body, contentType).toUtf8(), reader);
    std::optional<ChosenContent> content = reader.content();
    const std::optional<QString> byline = reader.byline();
    // The byline paragraph is dropped before the word check, so a page whose only text was the
    // byline gives nothing.
    if (content)
        dropRepeatedByline(*content, byline);
    if (!content || content->words == 0)
        return std::nullopt;
    ArticleText article = finished(content->markdown, content->words, url);
    article.title = reader.title();
    article.byline = byline;
    return article;
}

} // namespace ArticleExtractor
