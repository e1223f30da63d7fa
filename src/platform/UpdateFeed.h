#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <variant>

// What the update feed says: the newest version and the page that tells about it.
struct FeedEntry
{
    QString version;
    QUrl page;

    friend bool operator==(const FeedEntry &, const FeedEntry &) = default;
};

enum class FeedFailure { Unreachable, TimedOut, Oversized, Malformed };

// Reads the update feed. Nothing is ever downloaded but this small document.
class UpdateFeed
{
public:
    using Answer = std::function<void(const std::variant<FeedEntry, FeedFailure> &result)>;

    virtual ~UpdateFeed() = default;

    // Answers once, asynchronously, on the calling thread.
    virtual void fetch(const QUrl &feed, Answer answer) = 0;
};
