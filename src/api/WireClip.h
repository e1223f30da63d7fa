#pragma once

#include "clips/Clip.h"
#include "clips/SkillRepoRef.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

// A clip as the server API carries it: plain JSON values, dates as ISO 8601 text.
// Keys are the field names. Required fields must be present and not null; an absent
// optional is left out when written, and a missing or null one reads as absent.
struct WireClip
{
    QString id;
    QString createdAt;
    QString updatedAt;
    std::optional<QString> deletedAt;
    QString kind;
    QString text;
    QString contentHash;
    std::optional<QString> sourceApp;
    std::optional<QString> sourceUrl;
    bool pinned = false;
    qint64 copyCount = 0;
    std::optional<qint64> version;
    std::optional<QString> aiState;
    std::optional<QString> tier;
    std::optional<QString> collection;
    std::optional<QStringList> tags;
    std::optional<QString> title;
    std::optional<QString> summary;
    std::optional<QString> imageUrl;
    std::optional<QString> site;
    std::optional<SkillRepoRef> skillRepo;
    std::optional<QString> origin;
    std::optional<QString> agentClient;
    std::optional<QString> expiresAt;
    std::optional<bool> kept;
    std::optional<QString> readAt;
    std::optional<QString> note;
    std::optional<QStringList> userTags;
    std::optional<QString> userCollection;
    std::optional<qint64> readingMinutes;
    std::optional<QStringList> keyPoints;
    std::optional<qint64> readingValue;
    std::optional<QString> readingReason;
    std::optional<QString> ruleSite;

    // The outgoing form of a local clip: what this machine makes or changes (content, the
    // user's own edits, the deletion time), never the server's filing, origin or expiry.
    // The identifier goes in lower case; "kept" only for an agent's clip.
    static WireClip pushing(const Clip &clip);

    // The local clip, or nothing when the identifier, creation or update time cannot be
    // read. Unreadable optional dates are absent; unknown enumeration texts take their
    // fallbacks (kind "text", state "pending", origin "user", no tier or shelf).
    std::optional<Clip> toClip() const;

    QJsonObject toJson() const;
    // Throws DecodingError; `path` names the value in the answer ("clips[3]").
    static WireClip fromJson(const QJsonValue &value, const QString &path = QString());

    friend bool operator==(const WireClip &, const WireClip &) = default;
};
