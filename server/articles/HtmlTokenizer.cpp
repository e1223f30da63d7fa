/*
 * Splits an HTML string into a flat list of open-tag, close-tag and text tokens without building a
 * tree. tokenize walks the string, hands each tag to readTag, skips comments, doctypes and
 * processing instructions, and takes the content of script, style, textarea and title as one raw
 * text token. Text and attribute values pass through decodeEntities, which knows numeric
 * references and a small set of named ones. isVoid tells callers which open tags never get a close
 * tag, since a "/" before ">" is skipped and "<br/>" is just an open token.
 */
#include "server/articles/HtmlTokenizer.h"

#include <QSet>

namespace HtmlTokenizer {

namespace {

bool isNameStart(QChar character)
{
    // Only a letter after "<" or "</" starts a tag, so "a < b" and "<3" stay text.
    return character.isLetter();
}

bool isRawText(const QString &name)
{
    return name == QLatin1String("script") || name == QLatin1String("style") ||
           name == QLatin1String("textarea") || name == QLatin1String("title");
}

// Reads a tag from just after "<" or "</"; at ends after ">".
HtmlToken readTag(const QString &html, qsizetype &at, HtmlToken::Kind kind)
{
    HtmlToken token;
    token.kind = kind;
    const qsizetype size = html.size();
    // The name stops at a space, ">" or "/", so "<br/>" is named "br"; it is lower-cased as it is
    // read.
    while (at < size && !html[at].isSpace() && html[at] != u'>' && html[at] != u'/')
        token.name += html[at++].toLower();
    while (at < size && html[at] != u'>') {
        if (html[at].isSpace() || html[at] == u'/') {
            ++at;
            continue;
        }
        QString name;
        while (at < size && !html[at].isSpace() && html[at] != u'=' && html[at] != u'>' &&
               html[at] != u'/')
            name += html[at++].toLower();
        while (at < size && html[at].isSpace())
            ++at;
        QString value;
        if (at < size && html[at] == u'=') {
            ++at;
            while (at < size && html[at].isSpace())
                ++at;
            // A quoted value runs to the matching quote and may hold ">" or spaces; an unclosed
            // quote takes the rest of the input.
            if (at < size && (html[at] == u'"' || html[at] == u'\'')) {
                const QChar quote = html[at++];
                const qsizetype end = html.indexOf(quote, at);
                const qsizetype stop = end < 0 ? size : end;
                value = html.mid(at, stop - at);
                at = end < 0 ? size : end + 1;
            } else {
                // An unquoted value stops only at a space or ">", so "/" stays in it and href=/a/b
                // keeps its slashes.
                while (at < size && !html[at].isSpace() && html[at] != u'>')
                    value += html[at++];
            }
        }
        // Attributes without a name, such as a stray "=", are dropped; a repeated name keeps its
        // first value.
        if (!name.isEmpty() && !token.attributes.contains(name))
            token.attributes.insert(name, decodeEntities(value));
    }
    if (at < size)
        ++at; // ">"
    return token;
}

const QHash<QString, QString> &namedEntities()
{
    // The soft hyphen and the zero-width joiners decode to nothing.
    static const QHash<QString, QString> entities{
        {QStringLiteral("amp"), QStringLiteral("&")},
        {QStringLiteral("lt"), QStringLiteral("<")},
        {QStringLiteral("gt"), QStringLiteral(">")},
        {QStringLiteral("quot"), QStringLiteral("\"")},
        {QStringLiteral("apos"), QStringLiteral("'")},
        {QStringLiteral("nbsp"), QStringLiteral("\u00A0")},
        {QStringLiteral("mdash"), QStringLiteral("—")},
        {QStringLiteral("ndash"), QStringLiteral("–")},
        {QStringLiteral("hellip"), QStringLiteral("…")},
        {QStringLiteral("lsquo"), QStringLiteral("‘")},
        {QStringLiteral("rsquo"), QStringLiteral("’")},
        {QStringLiteral("ldquo"), QStringLiteral("“")},
        {QStringLiteral("rdquo"), QStringLiteral("”")},
        {QStringLiteral("laquo"), QStringLiteral("«")},
        {QStringLiteral("raquo"), QStringLiteral("»")},
        {QStringLiteral("copy"), QStringLiteral("©")},
        {QStringLiteral("reg"), QStringLiteral("®")},
        {QStringLiteral("trade"), QStringLiteral("™")},
        {QStringLiteral("middot"), QStringLiteral("·")},
        {QStringLiteral("bull"), QStringLiteral("•")},
        {QStringLiteral("times"), QStringLiteral("×")},
        {QStringLiteral("euro"), QStringLiteral("€")},
        {QStringLiteral("pound"), QStringLiteral("£")},
        {QStringLiteral("deg"), QStringLiteral("°")},
        {QStringLiteral("shy"), QString()},
        {QStringLiteral("zwj"), QString()},
        {QStringLiteral("zwnj"), QString()}};
    return entities;
}

} // namespace

QList<HtmlToken> tokenize(const QString &html)
{
    QList<HtmlToken> tokens;
    QString text;
    const auto flushText = [&] {
        if (!text.isEmpty())
            tokens.append(HtmlToken{HtmlToken::Kind::Text, {}, {}, decodeEntities(text)});
        text.clear();
    };
    const qsizetype size = html.size();
    qsizetype at = 0;
    while (at < size) {
        if (html[at] != u'<') {
            text += html[at++];
            continue;
        }
        // An unterminated comment swallows the rest of the input.
        if (html.mid(at, 4) == QLatin1String("<!--")) {
            flushText();
            const qsizetype end = html.indexOf(QLatin1String("-->"), at + 4);
            at = end < 0 ? size : end + 3;
        } else if (at + 1 < size && (html[at + 1] == u'!' || html[at + 1] == u'?')) {
            flushText();
            const qsizetype end = html.indexOf(u'>', at);
            at = end < 0 ? size : end + 1;
        } else if (at + 1 < size && html[at + 1] == u'/' && at + 2 < size &&
                   isNameStart(html[at + 2])) {
            flushText();
            at += 2;
            tokens.append(readTag(html, at, HtmlToken::Kind::Close));
        } else if (at + 1 < size && isNameStart(html[at + 1])) {
            flushText();
            at += 1;
            const HtmlToken open = readTag(html, at, HtmlToken::Kind::Open);
            tokens.append(open);
            // The raw text runs to the first "</" plus the tag name in any case, or to the end of
            // the input; the close tag itself is read on the next pass of the loop.
            if (isRawText(open.name)) {
                const qsizetype end =
                    html.indexOf(QLatin1String("</") + open.name, at, Qt::CaseInsensitive);
                const qsizetype stop = end < 0 ? size : end;
                const QString raw = html.mid(at, stop - at);
                // Title and textarea text is decoded, while script and style text is kept as
                // written.
                const bool decoded =
                    open.name == QLatin1String("title") || open.name == QLatin1String("textarea");
                tokens.append(
                    HtmlToken{HtmlToken::Kind::Text, {}, {}, decoded ? decodeEntities(raw) : raw});
                at = stop;
            }
        } else {
            // A "<" that starts no tag, comment or declaration is kept as text.
            text += html[at++];
        }
    }
    flushText();
    return tokens;
}

QString decodeEntities(const QString &text)
{
    // Returned as it is when there is no "&", sparing the copy.
    if (!text.contains(u'&'))
        return text;
    QString decoded;
    decoded.reserve(text.size());
    const qsizetype size = text.size();
    for (qsizetype at = 0; at < size; ++at) {
        const qsizetype end = text[at] == u'&' ? text.indexOf(u';', at) : -1;
        // Without a ";" within 12 characters after the "&", the "&" is kept as written, as in
        // "AT&T".
        if (end < 0 || end - at > 12) {
            decoded += text[at];
            continue;
        }
        const QString name = text.mid(at + 1, end - at - 1);
        if (name.startsWith(u'#')) {
            bool valid = false;
            const uint code = name.size() > 1 && (name[1] == u'x' || name[1] == u'X')
                                  ? name.mid(2).toUInt(&valid, 16)
                                  : name.mid(1).toUInt(&valid, 10);
            // Zero, surrogate code points and values past U+10FFFF are not characters, so such a
            // reference is kept as written; "&#65;" and "&#x41;" both give "A".
            if (valid && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) {
                const char32_t character = code;
                decoded += QString::fromUcs4(&character, 1);
                at = end;
                continue;
            }
        } else if (const auto found = namedEntities().constFind(name);
                   found != namedEntities().constEnd()) {
            decoded += *found;
            at = end;
            continue;
        }
        // On a failed reference only the "&" is copied here, and the loop goes on from the next
        // character, so the rest of the reference is kept as text too.
        decoded += text[at];
    }
    return decoded;
}

bool isVoid(const QString &name)
{
    // Elements that never have content or a close tag.
    static const QSet<QString> voids{
        QStringLiteral("area"),  QStringLiteral("base"),  QStringLiteral("br"),
        QStringLiteral("col"),   QStringLiteral("embed"), QStringLiteral("hr"),
        QStringLiteral("img"),   QStringLiteral("input"), QStringLiteral("link"),
        QStringLiteral("meta"),  QStringLiteral("param"), QStringLiteral("source"),
        QStringLiteral("track"), QStringLiteral("wbr")};
    return voids.contains(name);
}

} // namespace HtmlTokenizer
