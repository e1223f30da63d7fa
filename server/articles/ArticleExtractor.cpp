#include "server/articles/ArticleExtractor.h"

#include "server/articles/HtmlTokenizer.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

namespace ArticleExtractor {

namespace {

using Kind = HtmlToken::Kind;

qint64 countWords(const QString &text)
{
    static const QRegularExpression word(QStringLiteral(R"([\p{L}\p{N}]+)"));
    qint64 count = 0;
    for (auto match = word.globalMatch(text); match.hasNext(); match.next())
        ++count;
    return count;
}

QString charsetOf(const QByteArray &contentType, const QByteArray &body)
{
    static const QRegularExpression declared(QStringLiteral(R"(charset\s*=\s*["']?([\w.:-]+))"),
                                             QRegularExpression::CaseInsensitiveOption);
    QRegularExpressionMatch match = declared.match(QString::fromLatin1(contentType));
    if (!match.hasMatch())
        match = declared.match(QString::fromLatin1(body.left(4096)));
    return match.hasMatch() ? match.captured(1) : QStringLiteral("utf-8");
}

QString decodedText(const QByteArray &body, const QByteArray &contentType)
{
    QStringDecoder decoder(charsetOf(contentType, body).toLatin1().constData());
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    return decoder.decode(body);
}

QString escapedInline(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar character : text) {
        if (character == u'\\' || character == u'*' || character == u'_' || character == u'`' ||
            character == u'[' || character == u']')
            escaped += u'\\';
        escaped += character;
    }
    return escaped;
}

bool isSkipped(const QString &name)
{
    static const QSet<QString> skipped{
        QStringLiteral("script"),   QStringLiteral("style"),  QStringLiteral("noscript"),
        QStringLiteral("template"), QStringLiteral("svg"),    QStringLiteral("math"),
        QStringLiteral("nav"),      QStringLiteral("aside"),  QStringLiteral("form"),
        QStringLiteral("button"),   QStringLiteral("select"), QStringLiteral("textarea"),
        QStringLiteral("iframe"),   QStringLiteral("object"), QStringLiteral("canvas"),
        QStringLiteral("dialog"),   QStringLiteral("title"),  QStringLiteral("head")};
    return skipped.contains(name);
}

bool isBlock(const QString &name)
{
    static const QSet<QString> blocks{
        QStringLiteral("p"),       QStringLiteral("div"),        QStringLiteral("section"),
        QStringLiteral("article"), QStringLiteral("main"),       QStringLiteral("header"),
        QStringLiteral("footer"),  QStringLiteral("table"),      QStringLiteral("tr"),
        QStringLiteral("dl"),      QStringLiteral("dt"),         QStringLiteral("dd"),
        QStringLiteral("figure"),  QStringLiteral("figcaption"), QStringLiteral("br"),
        QStringLiteral("hr"),      QStringLiteral("address"),    QStringLiteral("details"),
        QStringLiteral("summary")};
    return blocks.contains(name);
}

int headingLevel(const QString &name)
{
    if (name.size() == 2 && name[0] == u'h' && name[1] >= u'1' && name[1] <= u'6')
        return name[1].digitValue();
    return 0;
}

// Walks the tokens of the content and writes Markdown blocks.
class MarkdownWriter
{
public:
    explicit MarkdownWriter(const QUrl &base)
        : m_base(base)
    {}

    void write(const QList<HtmlToken> &tokens, qsizetype from, qsizetype to)
    {
        for (qsizetype at = from; at < to; ++at)
            take(tokens[at]);
        endBlock();
    }

    QString markdown() const
    {
        QString text;
        for (qsizetype at = 0; at < m_blocks.size(); ++at) {
            if (at > 0)
                text += m_blocks[at].listItem && m_blocks[at - 1].listItem ? QStringLiteral("\n")
                                                                           : QStringLiteral("\n\n");
            text += m_blocks[at].text;
        }
        return text.isEmpty() ? text : text + u'\n';
    }

    qint64 words() const { return m_words; }

private:
    struct Block
    {
        QString text;
        bool listItem = false;
    };

    struct Mark
    {
        QString name;
        qsizetype position = 0;
        QString href;
    };

    void take(const HtmlToken &token)
    {
        if (m_skipDepth > 0) {
            if (token.kind == Kind::Open && token.name == m_skipName &&
                !HtmlTokenizer::isVoid(token.name))
                ++m_skipDepth;
            else if (token.kind == Kind::Close && token.name == m_skipName)
                --m_skipDepth;
            return;
        }
        if (m_preDepth > 0) {
            takeInPre(token);
            return;
        }
        switch (token.kind) {
        case Kind::Text:
            takeText(token.text);
            break;
        case Kind::Open:
            open(token);
            break;
        case Kind::Close:
            close(token.name);
            break;
        }
    }

    void takeText(const QString &text)
    {
        m_words += countWords(text);
        QString collapsed = text;
        collapsed.replace(QRegularExpression(QStringLiteral(R"(\s+)")), QStringLiteral(" "));
        m_line += escapedInline(collapsed);
    }

    void takeInPre(const HtmlToken &token)
    {
        if (token.kind == Kind::Text) {
            m_words += countWords(token.text);
            m_pre += token.text;
        } else if (token.name == QLatin1String("pre")) {
            m_preDepth += token.kind == Kind::Open ? 1 : -1;
            if (m_preDepth == 0)
                endPre();
        } else if (token.kind == Kind::Open && token.name == QLatin1String("br")) {
            m_pre += u'\n';
        }
    }

    void open(const HtmlToken &token)
    {
        const QString &name = token.name;
        const bool keepsPageFrame = m_articleDepth > 0;
        if (isSkipped(name) || (!keepsPageFrame && (name == QLatin1String("header") ||
                                                    name == QLatin1String("footer")))) {
            if (!HtmlTokenizer::isVoid(name)) {
                m_skipName = name;
                m_skipDepth = 1;
            }
            return;
        }
        if (name == QLatin1String("article"))
            ++m_articleDepth;
        if (const int level = headingLevel(name)) {
            endBlock();
            m_prefix = QString(level, u'#') + u' ';
        } else if (name == QLatin1String("li")) {
            endBlock();
            const bool ordered = !m_lists.isEmpty() && m_lists.last() >= 0;
            const QString indent(2 * std::max<qsizetype>(0, m_lists.size() - 1), u' ');
            if (ordered)
                m_prefix = indent + QString::number(++m_lists.last()) + QStringLiteral(". ");
            else
                m_prefix = indent + QStringLiteral("- ");
            m_listItem = true;
        } else if (name == QLatin1String("ul") || name == QLatin1String("ol")) {
            endBlock();
            m_lists.append(name == QLatin1String("ol") ? 0 : -1);
        } else if (name == QLatin1String("blockquote")) {
            endBlock();
            ++m_quoteDepth;
        } else if (name == QLatin1String("pre")) {
            endBlock();
            m_preDepth = 1;
            m_pre.clear();
        } else if (name == QLatin1String("td") || name == QLatin1String("th")) {
            if (!m_line.trimmed().isEmpty())
                m_line += QStringLiteral(" · ");
        } else if (isBlock(name)) {
            endBlock();
        } else if (name == QLatin1String("a") || name == QLatin1String("strong") ||
                   name == QLatin1String("b") || name == QLatin1String("em") ||
                   name == QLatin1String("i") || name == QLatin1String("code")) {
            m_marks.append({name, m_line.size(), token.attributes.value(QStringLiteral("href"))});
        }
    }

    void close(const QString &name)
    {
        if (name == QLatin1String("article") && m_articleDepth > 0)
            --m_articleDepth;
        if (headingLevel(name) || name == QLatin1String("li") || isBlock(name)) {
            endBlock();
        } else if (name == QLatin1String("ul") || name == QLatin1String("ol")) {
            endBlock();
            if (!m_lists.isEmpty())
                m_lists.removeLast();
        } else if (name == QLatin1String("blockquote")) {
            endBlock();
            m_quoteDepth = std::max(0, m_quoteDepth - 1);
        } else {
            closeMark(name);
        }
    }

    void closeMark(const QString &name)
    {
        qsizetype index = m_marks.size() - 1;
        while (index >= 0 && m_marks[index].name != name)
            --index;
        if (index < 0)
            return;
        const Mark mark = m_marks[index];
        m_marks.resize(index);
        const QString inner = m_line.mid(mark.position);
        const QString trimmed = inner.trimmed();
        if (trimmed.isEmpty())
            return;
        const QString before = inner.startsWith(u' ') ? QStringLiteral(" ") : QString();
        const QString after = inner.endsWith(u' ') ? QStringLiteral(" ") : QString();
        QString wrapped;
        if (name == QLatin1String("a")) {
            const QUrl target = m_base.resolved(QUrl(mark.href));
            const QString scheme = target.scheme();
            if (mark.href.isEmpty() ||
                (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
                return;
            wrapped = u'[' + trimmed + QStringLiteral("](") +
                      QString::fromLatin1(target.toEncoded()) + u')';
        } else if (name == QLatin1String("code")) {
            QString plain = trimmed;
            plain.remove(u'\\');
            wrapped = u'`' + plain + u'`';
        } else {
            const QString marker = name == QLatin1String("strong") || name == QLatin1String("b")
                                       ? QStringLiteral("**")
                                       : QStringLiteral("_");
            wrapped = marker + trimmed + marker;
        }
        m_line = m_line.left(mark.position) + before + wrapped + after;
    }

    void endPre()
    {
        QString code = m_pre;
        while (code.endsWith(u'\n'))
            code.chop(1);
        while (code.startsWith(u'\n'))
            code.remove(0, 1);
        if (!code.trimmed().isEmpty())
            m_blocks.append({QStringLiteral("```\n") + code + QStringLiteral("\n```"), false});
        m_pre.clear();
    }

    void endBlock()
    {
        const QString text = m_line.simplified();
        if (!text.isEmpty()) {
            const QString quote = m_quoteDepth > 0 ? QString(m_quoteDepth, u'>') + u' ' : QString();
            m_blocks.append({quote + m_prefix + text, m_listItem});
        }
        m_line.clear();
        m_prefix.clear();
        m_listItem = false;
        m_marks.clear();
    }

    QUrl m_base;
    QList<Block> m_blocks;
    QString m_line;
    QString m_prefix;
    bool m_listItem = false;
    QList<Mark> m_marks;
    QList<int> m_lists; // -1 for a bulleted list, else the last number of an ordered one
    int m_quoteDepth = 0;
    int m_articleDepth = 0;
    int m_preDepth = 0;
    QString m_pre;
    QString m_skipName;
    int m_skipDepth = 0;
    qint64 m_words = 0;
};

// The token range of an element that starts at an open token: [start + 1, its close).
qsizetype closeOf(const QList<HtmlToken> &tokens, qsizetype start)
{
    const QString &name = tokens[start].name;
    int depth = 0;
    for (qsizetype at = start; at < tokens.size(); ++at) {
        if (tokens[at].name != name)
            continue;
        if (tokens[at].kind == Kind::Open)
            ++depth;
        else if (tokens[at].kind == Kind::Close && --depth == 0)
            return at;
    }
    return tokens.size();
}

qsizetype textLength(const QList<HtmlToken> &tokens, qsizetype from, qsizetype to)
{
    qsizetype length = 0;
    for (qsizetype at = from; at < to; ++at) {
        if (tokens[at].kind == Kind::Text)
            length += tokens[at].text.trimmed().size();
    }
    return length;
}

std::pair<qsizetype, qsizetype> contentRange(const QList<HtmlToken> &tokens)
{
    std::optional<std::pair<qsizetype, qsizetype>> best;
    qsizetype bestLength = -1;
    for (qsizetype at = 0; at < tokens.size(); ++at) {
        if (tokens[at].kind != Kind::Open || tokens[at].name != QLatin1String("article"))
            continue;
        const qsizetype end = closeOf(tokens, at);
        const qsizetype length = textLength(tokens, at, end);
        if (length > bestLength) {
            best = std::pair(at, end);
            bestLength = length;
        }
    }
    if (best)
        return *best;
    for (const char *container : {"main", "body"}) {
        for (qsizetype at = 0; at < tokens.size(); ++at) {
            const bool mainRole =
                tokens[at].attributes.value(QStringLiteral("role")) == QLatin1String("main");
            if (tokens[at].kind == Kind::Open && (tokens[at].name == QLatin1String(container) ||
                                                  (mainRole && qstrcmp(container, "main") == 0)))
                return {at, closeOf(tokens, at)};
        }
    }
    return {0, tokens.size()};
}

std::optional<QString> nonEmpty(const QString &text)
{
    const QString simplified = text.simplified();
    return simplified.isEmpty() ? std::nullopt : std::optional(simplified);
}

QString textOfElement(const QList<HtmlToken> &tokens, qsizetype start)
{
    QString text;
    const qsizetype end = closeOf(tokens, start);
    for (qsizetype at = start + 1; at < end; ++at) {
        if (tokens[at].kind == Kind::Text)
            text += tokens[at].text + u' ';
    }
    return text;
}

std::optional<QString> metaContent(const QList<HtmlToken> &tokens, const QString &attribute,
                                   const QString &value)
{
    for (const HtmlToken &token : tokens) {
        if (token.kind == Kind::Open && token.name == QLatin1String("meta") &&
            token.attributes.value(attribute).compare(value, Qt::CaseInsensitive) == 0) {
            if (const auto content = nonEmpty(token.attributes.value(QStringLiteral("content"))))
                return content;
        }
    }
    return std::nullopt;
}

std::optional<QString> titleOf(const QList<HtmlToken> &tokens)
{
    if (const auto title =
            metaContent(tokens, QStringLiteral("property"), QStringLiteral("og:title")))
        return title;
    for (const char *element : {"title", "h1"}) {
        for (qsizetype at = 0; at < tokens.size(); ++at) {
            if (tokens[at].kind == Kind::Open && tokens[at].name == QLatin1String(element)) {
                if (const auto title = nonEmpty(textOfElement(tokens, at)))
                    return title;
            }
        }
    }
    return std::nullopt;
}

std::optional<QString> bylineOf(const QList<HtmlToken> &tokens)
{
    constexpr qsizetype longest = 100;
    if (const auto author = metaContent(tokens, QStringLiteral("name"), QStringLiteral("author")))
        return author->left(longest);
    for (qsizetype at = 0; at < tokens.size(); ++at) {
        const HtmlToken &token = tokens[at];
        if (token.kind != Kind::Open || HtmlTokenizer::isVoid(token.name))
            continue;
        const bool author =
            token.attributes.value(QStringLiteral("rel")) == QLatin1String("author") ||
            token.attributes.value(QStringLiteral("class"))
                .contains(QLatin1String("byline"), Qt::CaseInsensitive);
        if (!author)
            continue;
        const auto text = nonEmpty(textOfElement(tokens, at));
        if (text && text->size() <= longest)
            return text;
    }
    return std::nullopt;
}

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
    const QByteArray type = contentType.split(';').first().trimmed().toLower();
    const QString text = decodedText(body, contentType);
    if (type == "text/plain") {
        const qint64 words = countWords(text);
        if (words == 0)
            return std::nullopt;
        return finished(text.trimmed() + u'\n', words, url);
    }
    if (type != "text/html" && type != "application/xhtml+xml" && !type.isEmpty())
        return std::nullopt;

    const QList<HtmlToken> tokens = HtmlTokenizer::tokenize(text);
    const auto [from, to] = contentRange(tokens);
    MarkdownWriter writer(url);
    writer.write(tokens, from, to);
    if (writer.words() == 0)
        return std::nullopt;
    ArticleText article = finished(writer.markdown(), writer.words(), url);
    article.title = titleOf(tokens);
    article.byline = bylineOf(tokens);
    return article;
}

} // namespace ArticleExtractor
