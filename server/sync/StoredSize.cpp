/*
 * Counts a clip's pushed columns by one rule in two places: in C++ for an incoming clip, and in
 * SQL for a stored row. A push's growth can then be taken as the difference of the two counts. The
 * text counts twice, each other pushed text once, and an absent one as zero.
 */
#include "server/sync/StoredSize.h"

#include "server/sync/ClipRows.h"

namespace StoredSize {

namespace {

qint64 optionalBytes(const std::optional<QString> &text)
{
    return text ? utf8Bytes(*text) : 0;
}

} // namespace

qint64 utf8Bytes(QStringView text)
{
    qint64 bytes = 0;
    for (qsizetype index = 0; index < text.size(); ++index) {
        const char16_t unit = text[index].unicode();
        // UTF-16 units map to UTF-8 lengths. Below 0x80 a unit takes one byte and below 0x800 two.
        // A valid surrogate pair takes four. Any other unit, lone surrogates included, takes
        // three.
        if (unit < 0x80) {
            bytes += 1;
        } else if (unit < 0x800) {
            bytes += 2;
        } else if (QChar::isHighSurrogate(unit) && index + 1 < text.size() &&
                   QChar::isLowSurrogate(text[index + 1].unicode())) {
            bytes += 4;
            ++index;
        } else {
            bytes += 3;
        }
    }
    return bytes;
}

qint64 pushedBytes(const PushedClip &clip)
{
    return 2 * utf8Bytes(clip.text) + utf8Bytes(clip.kind) + utf8Bytes(clip.contentHash) +
           optionalBytes(clip.sourceApp) + optionalBytes(clip.sourceUrl) +
           optionalBytes(clip.note) +
           (clip.userTags ? utf8Bytes(ClipRows::listColumn(clip.userTags).toString()) : 0) +
           optionalBytes(clip.userCollection) + optionalBytes(clip.origin) +
           optionalBytes(clip.agentClient);
}

QString pushedBytesSql()
{
    QStringList terms;
    // text is listed twice to match pushedBytes. The CAST to BLOB makes length count bytes rather
    // than characters, and a NULL column counts as 0.
    for (const char *column : {"text", "text", "kind", "contentHash", "sourceApp", "sourceUrl",
                               "note", "userTags", "userCollection", "origin", "agentClient"})
        terms.append(
            QStringLiteral("IFNULL(length(CAST(%1 AS BLOB)), 0)").arg(QLatin1String(column)));
    return terms.join(QStringLiteral(" + "));
}

} // namespace StoredSize
