#pragma once

#include "api/WireClip.h"

#include <QJsonValue>
#include <QString>

// A filing rule the server learned from the user's moves: clips from `site` go to the
// shelf `collection` (its raw text). Identified by its site.
struct SiteRule
{
    QString site;
    QString collection;
    QString createdAt; // as the server wrote it; not read as a date

    QString id() const { return site; }

    static SiteRule fromJson(const QJsonValue &value, const QString &path = QString());
    friend bool operator==(const SiteRule &, const SiteRule &) = default;
};

// One result of the server's search by meaning.
struct SearchHit
{
    WireClip clip;
    double score = 0;

    static SearchHit fromJson(const QJsonValue &value, const QString &path = QString());
    friend bool operator==(const SearchHit &, const SearchHit &) = default;
};
