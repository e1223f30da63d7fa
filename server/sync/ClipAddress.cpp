/*
 * Finds the web page a pushed clip points to, and that page's site name. A source address wins
 * when it parses as an http or https address with a host; failing that, a clip of kind "url" is
 * tried on its own text.
 */
#include "server/sync/ClipAddress.h"

namespace ClipAddress {

std::optional<QUrl> webAddress(const QString &text)
{
    // StrictMode refuses text that would need repairing, so such an address gives nothing rather
    // than a fixed-up URL.
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return std::nullopt;
    return url;
}

std::optional<QUrl> pageOf(const PushedClip &clip)
{
    if (clip.sourceUrl) {
        if (const std::optional<QUrl> source = webAddress(*clip.sourceUrl))
            return source;
    }
    if (clip.kind == QLatin1String("url"))
        return webAddress(clip.text);
    return std::nullopt;
}

std::optional<QString> siteOf(const PushedClip &clip)
{
    const std::optional<QUrl> page = pageOf(clip);
    if (!page)
        return std::nullopt;
    QString host = page->host().toLower();
    if (host.startsWith(QLatin1String("www.")))
        host.remove(0, 4);
    if (host.isEmpty())
        return std::nullopt;
    return host;
}

} // namespace ClipAddress
