/*
 * Turns an optional feed address into update answers. configuredFeed accepts the property only
 * when it is a string that NetworkUpdateFeed calls secure. check fetches the feed and maps its
 * reply through compare, and message gives a Result its dialog text.
 */
#include "ui/shell/Updater.h"

#include "base/Log.h"
#include "platform/NetworkUpdateFeed.h"

#include <QCoreApplication>
#include <QVersionNumber>

Updater::Updater(std::optional<QUrl> feedUrl, UpdateFeed &feed, QString currentVersion)
    : m_feedUrl(std::move(feedUrl))
    , m_feed(feed)
    , m_currentVersion(std::move(currentVersion))
{}

std::optional<QUrl> Updater::configuredFeed(const QJsonObject &properties)
{
    const QJsonValue value = properties.value(propertyKey);
    // A missing key turns the check off silently; a key that is present but unacceptable also logs
    // a warning.
    if (value.isUndefined())
        return std::nullopt;
    const QUrl url(value.toString(), QUrl::StrictMode);
    if (!value.isString() || !NetworkUpdateFeed::isSecure(url)) {
        qCWarning(Log::ui, "update feed refused: not an https address");
        return std::nullopt;
    }
    return url;
}

void Updater::check(std::function<void(const Result &)> answer)
{
    // With no feed the answer callback is never called.
    if (!m_feedUrl)
        return;
    // The current version is copied into the callback, so the answer does not depend on this
    // object.
    m_feed.fetch(*m_feedUrl, [current = m_currentVersion, answer = std::move(answer)](
                                 const std::variant<FeedEntry, FeedFailure> &result) {
        answer(compare(result, current));
    });
}

Updater::Result Updater::compare(const std::variant<FeedEntry, FeedFailure> &answer,
                                 const QString &currentVersion)
{
    if (const auto *failure = std::get_if<FeedFailure>(&answer))
        return {Result::Outcome::Failed, {}, {}, *failure};
    const FeedEntry &entry = std::get<FeedEntry>(answer);
    // An unparsable offered version fails as Malformed. For example, "1.10.0" offered against
    // "1.9.2" compares above zero and gives Newer, while an equal or older version gives Current.
    const QVersionNumber offered = QVersionNumber::fromString(entry.version);
    if (offered.isNull())
        return {Result::Outcome::Failed, {}, {}, FeedFailure::Malformed};
    const bool newer =
        QVersionNumber::compare(offered, QVersionNumber::fromString(currentVersion)) > 0;
    return {newer ? Result::Outcome::Newer : Result::Outcome::Current, entry.version, entry.page,
            std::nullopt};
}

QString Updater::message(const Result &result, const QString &currentVersion)
{
    switch (result.outcome) {
    case Result::Outcome::Newer:
        return QCoreApplication::translate("Updater", "Quillmoor %1 is available; you have %2.")
            .arg(result.version, currentVersion);
    case Result::Outcome::Current:
        return QCoreApplication::translate("Updater", "Quillmoor %1 is the newest version.")
            .arg(currentVersion);
    // Every failure kind gets the same generic text.
    case Result::Outcome::Failed:
        break;
    }
    return QCoreApplication::translate("Updater", "The update check failed. Try again later.");
}
