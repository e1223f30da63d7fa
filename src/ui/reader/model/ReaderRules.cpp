/*
 * The reader's decisions from a clip and its article, none of them keeping state: the address a
 * clip stands for and whether it may be opened, whether its host is on the server-shy list, the
 * share read, the header texts, and a cut of the Markdown to a count of UTF-8 bytes.
 */
#include "ui/reader/model/ReaderRules.h"

#include "present/ClipDisplay.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace {

// Where the character that holds the unit at index starts: a pair's second half belongs to
// the unit before it.
qsizetype characterStart(const QString &text, qsizetype index)
{
    // A low surrogate right after a high one moves the index back to the high one, so that a cut
    // made there never splits a pair.
    const bool secondHalf =
        index > 0 && text[index].isLowSurrogate() && text[index - 1].isHighSurrogate();
    return secondHalf ? index - 1 : index;
}

} // namespace

namespace ReaderRules {

std::optional<QUrl> urlOf(const Clip &clip)
{
    // Surrounding whitespace is trimmed, and strict parsing turns any text that is not an address
    // into none.
    const QUrl url(clip.text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.isEmpty())
        return std::nullopt;
    return url;
}

std::optional<QUrl> browserUrl(const Clip &clip)
{
    if (clip.sensitive)
        return std::nullopt;
    const std::optional<QUrl> url = urlOf(clip);
    if (!url || (url->scheme() != u"http" && url->scheme() != u"https") || url->host().isEmpty())
        return std::nullopt;
    return url;
}

bool turnsServersAway(const std::optional<QUrl> &url)
{
    if (!url)
        return false;
    // Compared in lower case, and in the encoded form for hosts with letters outside ASCII.
    const QString host = url->host(QUrl::FullyEncoded).toLower();
    if (host.isEmpty())
        return false;
    return std::any_of(serverShyHosts.begin(), serverShyHosts.end(), [&](const QString &name) {
        // The dot keeps "old.reddit.com" on the list and "notreddit.com" off it.
        return host == name || host.endsWith(u'.' + name);
    });
}

double progress(int value, int maximum)
{
    // When there is nothing to scroll, the page counts as fully read. A value of 460 over 500
    // gives 0.92, which is readShare.
    if (maximum <= 0)
        return 1;
    const double share = double(value) / double(maximum);
    if (std::isnan(share))
        return 0;
    return std::clamp(share, 0.0, 1.0);
}

QString metaLine(const Clip &clip, const std::optional<Article> &article)
{
    if (clip.sensitive)
        return {};
    QStringList parts;
    // The clip's own site comes first, and the host taken from its text only when it has none.
    if (const auto site = clip.site ? clip.site : ClipDisplay::host(clip.text))
        parts.append(*site);
    if (article && article->byline && !article->byline->isEmpty())
        parts.append(QStringLiteral("· ") + *article->byline);
    std::optional<qint64> minutes;
    // An article's minutes replace the clip's, even when the article has none.
    if (article)
        minutes = article->minutes;
    else if (clip.readingMinutes)
        minutes = *clip.readingMinutes;
    if (minutes)
        parts.append(QCoreApplication::translate("ArticleReader", "· %1 min read").arg(*minutes));
    return parts.join(u' ');
}

QString title(const Clip &clip, const std::optional<Article> &article)
{
    if (clip.sensitive)
        return ClipDisplay::secretTitle(*clip.sensitive, std::nullopt);
    if (article && article->title)
        return *article->title;
    if (clip.title)
        return *clip.title;
    return ClipDisplay::bareURL(clip.text);
}

std::optional<QString> dropTitle(const Clip &clip, const Article &article)
{
    return article.title ? article.title : clip.title;
}

QString bounded(const QString &markdown, qsizetype limit)
{
    qsizetype bytes = 0;
    qsizetype lastBreak = -1;
    qsizetype bytesBeforeBreak = 0;
    for (qsizetype i = 0; i < markdown.size(); ++i) {
        const char16_t c = markdown[i].unicode();
        const qsizetype before = bytes;
        // UTF-8 bytes for each UTF-16 unit: a high surrogate counts 3 and its low half 1, so a
        // pair costs 4.
        bytes += c < 0x80 ? 1 : c < 0x800 ? 2 : QChar::isLowSurrogate(c) ? 1 : 3;
        if (bytes > limit) {
            // A code block that straddles the limit would lose all it holds before it.
            const bool breakKeepsEnough = lastBreak >= 0 && limit - bytesBeforeBreak <= limit / 2;
            return markdown.left(breakKeepsEnough ? lastBreak : characterStart(markdown, i));
        }
        // The break is recorded after the check, so a line break that itself overflows the limit
        // is never used as the cut.
        if (c == u'\n') {
            lastBreak = i;
            bytesBeforeBreak = before;
        }
    }
    return markdown;
}

} // namespace ReaderRules
