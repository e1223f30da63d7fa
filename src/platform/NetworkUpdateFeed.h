#pragma once

#include "platform/UpdateFeed.h"

#include <QByteArray>
#include <QNetworkAccessManager>

#include <chrono>
#include <optional>

// The feed over HTTP: a JSON object {"version": text, "page": address} of at most
// 64 KiB, read within 30 s. The page must be an https address (http only on this
// computer), since it is opened in the browser.
class NetworkUpdateFeed final : public UpdateFeed
{
public:
    static constexpr qint64 sizeLimit = 64 * 1024;
    static constexpr std::chrono::milliseconds timeLimit{30'000};

    NetworkUpdateFeed();

    void fetch(const QUrl &feed, Answer answer) override;

    static std::optional<FeedEntry> parse(const QByteArray &document);
    // https anywhere, http only to this computer.
    static bool isSecure(const QUrl &address);

private:
    QNetworkAccessManager m_network;
};
