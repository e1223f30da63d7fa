#pragma once

#include "server/articles/AddressPolicy.h"

#include <QHash>
#include <QObject>
#include <QUrl>

#include <functional>
#include <optional>

struct FetchedPage
{
    QUrl url; // after redirects
    QByteArray contentType;
    QByteArray body;
};

// Fetches web pages for article extraction without ever blocking its thread. It resolves
// the host itself and connects only to addresses the policy allows, to the very address it
// checked (TLS still verifies the host name), so a name cannot be re-pointed between check
// and connection; every redirect is checked the same way. Size, time and redirect counts
// are capped.
class PageFetcher : public QObject
{
    Q_OBJECT

public:
    struct Limits
    {
        qsizetype maxBytes = 3 * 1024 * 1024;
        qsizetype maxHeadBytes = 64 * 1024;
        int timeoutMs = 15000;
        int maxRedirects = 5;
    };

    using Done = std::function<void(std::optional<FetchedPage>)>;
    using Ticket = quint64;

    PageFetcher(AddressPolicy policy, Limits limits, QObject *parent = nullptr);

    // Calls done once, on this object's thread: the page of a 200 answer, or nothing; it may
    // be called before fetch returns.
    Ticket fetch(const QUrl &url, Done done);
    // What the page's servers have sent so far for a fetch under way, heads and redirects
    // included; 0 once it has ended.
    qint64 received(Ticket ticket) const;
    // Ends a fetch under way: its done is called at once, with nothing.
    void cancel(Ticket ticket);

private:
    class PageFetch;

    AddressPolicy m_policy;
    Limits m_limits;
    Ticket m_lastTicket = 0;
    QHash<Ticket, PageFetch *> m_underWay;
};
