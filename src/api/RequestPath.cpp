/*
 * Builds call addresses under the base address, and screens outside names before they become path
 * components.
 */
#include "api/RequestPath.h"

namespace RequestPath {

QUrl join(const QUrl &base, const QString &path)
{
    QString joined = base.path(QUrl::FullyEncoded);
    if (!joined.endsWith(QLatin1Char('/')))
        joined += QLatin1Char('/');
    // Example: a base path of /api or /api/ joined with items/7 both give /api/items/7, and an
    // empty base path gives /items/7.
    joined += path;
    QUrl url = base;
    url.setPath(joined, QUrl::TolerantMode);
    return url;
}

bool isSafeSegment(const QString &segment)
{
    if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String(".."))
        return false;
    for (const QChar character : segment) {
        // Code units are compared against ASCII ranges, so non-ASCII letters, "%" and "/" are all
        // refused.
        const char16_t code = character.unicode();
        const bool letter = (code >= u'a' && code <= u'z') || (code >= u'A' && code <= u'Z');
        const bool digit = code >= u'0' && code <= u'9';
        if (!letter && !digit && code != u'.' && code != u'-' && code != u'_')
            return false;
    }
    return true;
}

} // namespace RequestPath
