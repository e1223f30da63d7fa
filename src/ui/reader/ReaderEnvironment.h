#pragma once

#include "api/APIClient.h"
#include "api/ClientEnvironment.h"
#include "api/LookupRecords.h"
#include "base/Clock.h"
#include "clips/Clip.h"

#include <QFuture>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <optional>

class QWidget;
class RemoteImageCache;
class UrlOpener;

// What a reader takes from its host.
struct ReaderEnvironment
{
    // The server base address (ServerAddress::configured()); none means no request.
    std::optional<QUrl> apiBase;
    ClientEnvironment client;
    // The article call; tests count or hold it.
    std::function<QFuture<Article>(const APIClient &, const QUuid &)> article =
        [](const APIClient &client, const QUuid &id) { return client.article(id); };
    Clock &clock = SystemClock::shared();
    UrlOpener *opener = nullptr;
    // Pictures of the article; without a cache they keep their placeholder.
    RemoteImageCache *pictures = nullptr;
    // The clip's details form under the article; without it the form and its rule are left
    // out.
    std::function<QWidget *(const Clip &)> details;
};
