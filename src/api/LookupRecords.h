#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The readable text of one saved page, as the server extracted it.
struct Article
{
    QString markdown;
    std::optional<QString> title;
    std::optional<QString> byline;
    qint64 minutes = 0;
    qint64 words = 0;
    QString source;

    static Article fromJson(const QJsonValue &value, const QString &path = QString());
    friend bool operator==(const Article &, const Article &) = default;
};

// The server's view of one skills repository on GitHub: facts about it and the skills in
// it, each part optional.
struct SkillRepoDetail
{
    struct Info
    {
        QString owner;
        QString repo;
        std::optional<QString> description;
        qint64 stars = 0;
        std::optional<QString> language;
        QString defaultBranch;

        friend bool operator==(const Info &, const Info &) = default;
    };

    struct Skills
    {
        // One skill; identified by its name.
        struct Entry
        {
            QString name;
            QString path; // the skill's folder inside the repository
            std::optional<QString> description;
            std::optional<QString> treeSha;
            QStringList risks;

            friend bool operator==(const Entry &, const Entry &) = default;
        };

        QString owner;
        QString repo;
        QString ref; // the branch, tag or commit the list was made from
        bool marketplace = false;
        QList<Entry> skills;

        friend bool operator==(const Skills &, const Skills &) = default;
    };

    std::optional<Info> info;
    std::optional<Skills> skills;

    static SkillRepoDetail fromJson(const QJsonValue &value, const QString &path = QString());
    friend bool operator==(const SkillRepoDetail &, const SkillRepoDetail &) = default;
};
