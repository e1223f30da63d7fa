/*
 * Maps between ServerClip values and rows of the clip table. clipOf reads a row selected with the
 * columns list, and the Column helpers turn optional fields into bound values, with an empty
 * QVariant for nothing. Lists travel as compact JSON array text, which listOf reads back; booleans
 * are stored as integers. columns and clipOf must name the same fields, since clipOf reads each
 * one by name.
 */
#include "server/sync/ClipRows.h"

#include "clips/ExactUtf8.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace ClipRows {

// Every name carries the clip. prefix, so the list still works in joins such as the search's join
// with clip_fts.
const char *const columns =
    "clip.id, clip.seq, clip.createdAt, clip.updatedAt, clip.deletedAt, clip.kind, clip.text, "
    "clip.contentHash, clip.sourceApp, clip.sourceUrl, clip.pinned, clip.copyCount, clip.kept, "
    "clip.readAt, clip.note, clip.userTags, clip.userCollection, clip.aiState, clip.tier, "
    "clip.collection, clip.tags, clip.title, clip.summary, clip.imageUrl, clip.site, "
    "clip.skillOwner, clip.skillRepo, clip.readingMinutes, clip.keyPoints, clip.readingValue, "
    "clip.readingReason, clip.ruleSite, clip.origin, clip.agentClient, clip.expiresAt";

namespace {

std::optional<QStringList> listOf(const std::optional<QString> &json)
{
    if (!json)
        return std::nullopt;
    QStringList list;
    // An element that is not a string becomes an empty string through toString.
    for (const QJsonValue &value : ExactUtf8::parseJson(json->toUtf8()).array())
        list.append(value.toString());
    return list;
}

} // namespace

ServerClip clipOf(const Row &row)
{
    ServerClip clip;
    PushedClip &pushed = clip.pushed;
    pushed.id = row.text("id");
    pushed.createdAt = row.integer("createdAt");
    pushed.updatedAt = row.integer("updatedAt");
    pushed.deletedAt = row.optionalInteger("deletedAt");
    pushed.kind = row.text("kind");
    pushed.text = row.text("text");
    pushed.contentHash = row.text("contentHash");
    pushed.sourceApp = row.optionalText("sourceApp");
    pushed.sourceUrl = row.optionalText("sourceUrl");
    // Stored as an integer; any non-zero value reads as true.
    pushed.pinned = row.integer("pinned") != 0;
    pushed.copyCount = row.integer("copyCount");
    // NULL leaves kept unset; 0 gives false and any other value true.
    if (const std::optional<qint64> kept = row.optionalInteger("kept"))
        pushed.kept = *kept != 0;
    pushed.readAt = row.optionalInteger("readAt");
    pushed.note = row.optionalText("note");
    pushed.userTags = listOf(row.optionalText("userTags"));
    pushed.userCollection = row.optionalText("userCollection");
    pushed.origin = row.optionalText("origin");
    pushed.agentClient = row.optionalText("agentClient");
    pushed.expiresAt = row.optionalInteger("expiresAt");

    Filing &filing = clip.filing;
    filing.aiState = row.text("aiState");
    filing.tier = row.optionalText("tier");
    filing.collection = row.optionalText("collection");
    // tags is required, so it is read as plain text; listOf always gives a list for present text,
    // and value_or only unwraps it.
    filing.tags = listOf(row.text("tags")).value_or(QStringList());
    filing.title = row.optionalText("title");
    filing.summary = row.optionalText("summary");
    filing.site = row.optionalText("site");
    const std::optional<QString> skillOwner = row.optionalText("skillOwner");
    const std::optional<QString> skillRepo = row.optionalText("skillRepo");
    // The repository is kept only when both columns hold text; if either is NULL, it is dropped.
    if (skillOwner && skillRepo)
        filing.skillRepo = SkillRepoRef{*skillOwner, *skillRepo};
    filing.readingMinutes = row.optionalInteger("readingMinutes");
    filing.keyPoints = listOf(row.optionalText("keyPoints"));
    filing.readingValue = row.optionalInteger("readingValue");
    filing.readingReason = row.optionalText("readingReason");
    filing.ruleSite = row.optionalText("ruleSite");

    clip.imageUrl = row.optionalText("imageUrl");
    clip.seq = row.integer("seq");
    return clip;
}

// Writes compact JSON, the form listOf reads back. Nothing becomes an empty QVariant, while an
// empty list becomes the text of an empty array.
QVariant listColumn(const std::optional<QStringList> &list)
{
    if (!list)
        return {};
    return QString::fromUtf8(
        QJsonDocument(QJsonArray::fromStringList(*list)).toJson(QJsonDocument::Compact));
}

QVariant textColumn(const std::optional<QString> &text)
{
    // Nothing becomes an empty QVariant, just as it does in listColumn.
    return text ? QVariant(*text) : QVariant();
}

QVariant numberColumn(const std::optional<qint64> &number)
{
    return number ? QVariant(*number) : QVariant();
}

} // namespace ClipRows
