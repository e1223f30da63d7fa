/*
 * Encodes the records that sync sends and decodes the ones it receives. Each decoder binds a
 * JsonFields to the value and its path and reads every field through it, so decoding follows
 * JsonFields' strict rules. List fields hand each element to a per-element decoder.
 */
#include "api/SyncMessages.h"

#include "api/JsonFields.h"

#include <QJsonArray>

namespace {

// Element decoders in the shape list() takes: a value and a path in, one record out.
PushResult::Ack ackFromJson(const QJsonValue &value, const QString &path)
{
    const JsonFields read(value, path);
    return {.id = read.text("id"), .updatedAt = read.text("updatedAt")};
}

PushResult::Reject rejectFromJson(const QJsonValue &value, const QString &path)
{
    const JsonFields read(value, path);
    return {.id = read.text("id"), .reason = read.text("reason")};
}

} // namespace

// Writes {"clips": [...]} with the clips in list order; an empty list still writes the key, as [].
QJsonObject PushBody::toJson() const
{
    QJsonArray list;
    for (const WireClip &clip : clips)
        list.append(clip.toJson());
    return QJsonObject{{QStringLiteral("clips"), list}};
}

// The helpers above decode each element of accepted and rejected.
PushResult PushResult::fromJson(const QJsonValue &value, const QString &path)
{
    const JsonFields read(value, path);
    return {
        .cursor = read.integer("cursor"),
        .accepted = read.list<Ack>("accepted", ackFromJson),
        .rejected = read.list<Reject>("rejected", rejectFromJson),
    };
}

PullResult PullResult::fromJson(const QJsonValue &value, const QString &path)
{
    const JsonFields read(value, path);
    return {
        .cursor = read.integer("cursor"),
        .clips = read.list<WireClip>("clips", WireClip::fromJson),
        .more = read.flag("more"),
    };
}

AccountInfo AccountInfo::fromJson(const QJsonValue &value, const QString &path)
{
    const JsonFields read(value, path);
    // email alone goes through optionalText, to match its optional member; the other keys are read
    // as required.
    return {
        .userId = read.text("userId"),
        .email = read.optionalText("email"),
        .anonymous = read.flag("anonymous"),
    };
}

InstallRequest InstallRequest::fromJson(const QJsonValue &value, const QString &path)
{
    const JsonFields read(value, path);
    return {
        .id = read.text("id"),
        .owner = read.text("owner"),
        .repo = read.text("repo"),
        .createdAt = read.text("createdAt"),
    };
}

QJsonObject SkillUpdateQuery::toJson() const
{
    // QJsonObject keeps its keys sorted, so the output order does not follow this listing.
    return QJsonObject{
        {QStringLiteral("name"), name},
        {QStringLiteral("source"), source},
        {QStringLiteral("skillPath"), skillPath},
        {QStringLiteral("folderHash"), folderHash},
    };
}

SkillUpdate SkillUpdate::fromJson(const QJsonValue &value, const QString &where)
{
    // The parameter is named where here, but it serves as the path, the same as in the other
    // decoders.
    const JsonFields read(value, where);
    return {
        .name = read.text("name"),
        .owner = read.text("owner"),
        .repo = read.text("repo"),
        .path = read.text("path"),
    };
}
