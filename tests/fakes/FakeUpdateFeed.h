#pragma once

#include "platform/UpdateFeed.h"

#include <QList>

// Answers every fetch with the result it is given, at once.
class FakeUpdateFeed final : public UpdateFeed
{
public:
    std::variant<FeedEntry, FeedFailure> result = FeedFailure::Unreachable;
    QList<QUrl> fetched;

    void fetch(const QUrl &feed, Answer answer) override
    {
        fetched.append(feed);
        answer(result);
    }
};
