#pragma once

#include "clips/SkillRepoRef.h"

#include <QString>
#include <QStringList>

#include <optional>

// The part of a clip that devices own and push: content, the user's edits and the deletion
// time. Dates are milliseconds since the epoch, UTC.
struct PushedClip
{
    QString id; // lower-case UUID text
    qint64 createdAt = 0;
    qint64 updatedAt = 0;
    std::optional<qint64> deletedAt;
    QString kind;
    QString text;
    QString contentHash;
    std::optional<QString> sourceApp;
    std::optional<QString> sourceUrl;
    bool pinned = false;
    qint64 copyCount = 0;
    std::optional<bool> kept;
    std::optional<qint64> readAt;
    std::optional<QString> note;
    std::optional<QStringList> userTags;
    std::optional<QString> userCollection;
    // Set by the clients that make clips for coding agents; a push without them, as the
    // desktop's always is, leaves what is stored.
    std::optional<QString> origin;
    std::optional<QString> agentClient;
    std::optional<qint64> expiresAt;
};

// The part the server's filer owns.
struct Filing
{
    QString aiState = QStringLiteral("pending");
    std::optional<QString> tier;
    std::optional<QString> collection;
    QStringList tags;
    std::optional<QString> title;
    std::optional<QString> summary;
    std::optional<QString> site;
    std::optional<SkillRepoRef> skillRepo;
    std::optional<qint64> readingMinutes;
    std::optional<QStringList> keyPoints;
    std::optional<qint64> readingValue;
    std::optional<QString> readingReason;
    std::optional<QString> ruleSite;
};

// One clip of an account as the server keeps it.
struct ServerClip
{
    PushedClip pushed;
    Filing filing;
    std::optional<QString> imageUrl; // "media:<id>" once the server holds the picture
    qint64 seq = 0;                  // the account's change number of the last change
};
