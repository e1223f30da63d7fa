#pragma once

#include "api/WireClip.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// The records other than the clip that sync and the account features exchange with the
// server. Keys are the field names. Received records decode strictly (see JsonFields) and
// throw DecodingError; sent records write every key they hold.

// The body of a push; only sent.
struct PushBody
{
    QList<WireClip> clips;

    QJsonObject toJson() const;
};

// The answer to a push; only received. Sync acts on the identifiers alone, but every key
// must be there for the answer to decode.
struct PushResult
{
    struct Ack
    {
        QString id;
        QString updatedAt; // not read as a date
    };
    struct Reject
    {
        QString id;
        QString reason;
    };

    qint64 cursor = 0;
    QList<Ack> accepted;
    QList<Reject> rejected;

    static PushResult fromJson(const QJsonValue &value, const QString &path = QString());
};

// One page of remote changes; only received.
struct PullResult
{
    qint64 cursor = 0;
    QList<WireClip> clips;
    bool more = false;

    static PullResult fromJson(const QJsonValue &value, const QString &path = QString());
};

// The account a session token belongs to; only received.
struct AccountInfo
{
    QString userId;
    std::optional<QString> email;
    bool anonymous = true;

    static AccountInfo fromJson(const QJsonValue &value, const QString &path = QString());
    friend bool operator==(const AccountInfo &, const AccountInfo &) = default;
};

// A request, made on the user's phone, to install a skills repository here.
struct InstallRequest
{
    QString id;
    QString owner;
    QString repo;
    QString createdAt; // not read as a date

    static InstallRequest fromJson(const QJsonValue &value, const QString &path = QString());
    friend bool operator==(const InstallRequest &, const InstallRequest &) = default;
};

// One installed skill, as the skill update check asks about it; only sent, all four keys.
struct SkillUpdateQuery
{
    QString name;
    QString source;
    QString skillPath;
    QString folderHash;

    QJsonObject toJson() const;
    friend bool operator==(const SkillUpdateQuery &, const SkillUpdateQuery &) = default;
};

// A skill of which the server knows a newer version; only received.
struct SkillUpdate
{
    QString name;
    QString owner;
    QString repo;
    QString path;

    static SkillUpdate fromJson(const QJsonValue &value, const QString &where = QString());
    friend bool operator==(const SkillUpdate &, const SkillUpdate &) = default;
};
