#pragma once

#include "platform/UpdateFeed.h"

#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// The update check on demand. The package manager updates the program, so the check is
// off unless the property list names a feed ("UpdateFeedURL", https, or http on this
// computer); nothing is checked in the background and nothing is downloaded.
class Updater
{
public:
    static inline const QString propertyKey = QStringLiteral("UpdateFeedURL");

    struct Result
    {
        enum class Outcome { Newer, Current, Failed };
        Outcome outcome = Outcome::Failed;
        QString version;
        QUrl page;
        std::optional<FeedFailure> failure;
    };

    Updater(std::optional<QUrl> feedUrl, UpdateFeed &feed, QString currentVersion);

    // The feed of the property list, if it names an acceptable one.
    static std::optional<QUrl> configuredFeed(const QJsonObject &properties);

    bool enabled() const { return m_feedUrl.has_value(); }
    // Asks the feed now; the answer arrives later on this thread. Nothing when off.
    void check(std::function<void(const Result &)> answer);

    // What the feed's answer means for this version.
    static Result compare(const std::variant<FeedEntry, FeedFailure> &answer,
                          const QString &currentVersion);
    // The words of the result, for the dialog.
    static QString message(const Result &result, const QString &currentVersion);

private:
    std::optional<QUrl> m_feedUrl;
    UpdateFeed &m_feed;
    QString m_currentVersion;
};
