#pragma once

#include "present/PresentFixtures.h"
#include "store/TodaySummary.h"

#include <QUuid>

#include <optional>

// Days the daily card tests share.
namespace TodaySamples {

// A link on the Read shelf with an optional reading value.
inline Clip reading(const QString &title, std::optional<int> value = std::nullopt)
{
    Clip clip = clipOf(ClipKind::Url, QStringLiteral("https://example.com/") + title);
    clip.id = QUuid::createUuid();
    clip.title = title;
    clip.collection = Collection::Read;
    clip.readingValue = value;
    return clip;
}

inline Clip skill(const QString &owner, const QString &repo)
{
    Clip clip = clipOf(ClipKind::Url, QStringLiteral("https://github.com/%1/%2").arg(owner, repo));
    clip.id = QUuid::createUuid();
    clip.skillRepo = SkillRepoRef{owner, repo};
    return clip;
}

// Twelve clips, three still sorting, three shelves, five links to read, three new skills.
inline TodaySummary busyDay()
{
    TodaySummary today;
    today.captured = 12;
    today.filed = 9;
    today.sorting = 3;
    today.shelves = {{Collection::Code, 5}, {Collection::Read, 3}, {Collection::Ideas, 1}};
    for (int i = 1; i <= 5; ++i)
        today.toRead.append(
            reading(QStringLiteral("Article %1").arg(i), i % 2 ? std::optional(4) : std::nullopt));
    today.newSkills = {skill(QStringLiteral("acme"), QStringLiteral("tools")),
                       skill(QStringLiteral("ada"), QStringLiteral("notes")),
                       skill(QStringLiteral("bob"), QStringLiteral("more"))};
    return today;
}

} // namespace TodaySamples
