/*
 * Decodes the server's site rules and search hits from JSON. Every field is required, and a
 * missing, null or mistyped field throws DecodingError naming its path.
 */
#include "api/AccountRecords.h"

#include "api/JsonFields.h"

SiteRule SiteRule::fromJson(const QJsonValue &value, const QString &path)
{
    const JsonFields read(value, path);
    return {
        .site = read.text("site"),
        .collection = read.text("collection"),
        .createdAt = read.text("createdAt"),
    };
}

SearchHit SearchHit::fromJson(const QJsonValue &value, const QString &path)
{
    const JsonFields read(value, path);
    return {
        .clip = read.record<WireClip>("clip", WireClip::fromJson),
        .score = read.number("score"),
    };
}
