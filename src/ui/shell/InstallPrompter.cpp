/*
 * Turns pending install requests into desktop notifications and turns clicks on them back into
 * install addresses. Each request id is announced once per run: its notice key maps to a URL
 * carrying id, owner and repo, and a click emits clicked with that URL. open() later resolves the
 * matching pending request when such a URL comes back.
 */
#include "ui/shell/InstallPrompter.h"

#include "base/Log.h"
#include "library/InstallRequests.h"
#include "platform/Notifications.h"

#include <QUrlQuery>

using namespace Qt::StringLiterals;

InstallPrompter::InstallPrompter(Notifications &notifications, QObject *parent)
    : QObject(parent)
    , m_notifications(notifications)
{
    // Keys this prompter never posted are ignored.
    connect(&m_notifications, &Notifications::activated, this, [this](const QString &key) {
        const auto url = m_urls.constFind(key);
        if (url != m_urls.cend())
            emit clicked(url->toString(QUrl::FullyEncoded));
    });
}

InstallPrompter::~InstallPrompter() = default;

QUrl InstallPrompter::url(const InstallRequest &request)
{
    // open() reads only the id; owner and repo ride along in the query.
    QUrl url;
    url.setScheme(u"quillmoor"_s);
    url.setHost(u"install"_s);
    QUrlQuery query;
    query.addQueryItem(u"id"_s, request.id);
    query.addQueryItem(u"owner"_s, request.owner);
    query.addQueryItem(u"repo"_s, request.repo);
    url.setQuery(query);
    return url;
}

Notice InstallPrompter::notice(const InstallRequest &request)
{
    // The key is "install-" followed by the id, so each request id has exactly one key.
    return {u"install-"_s + request.id, tr("Install a skill from your iPhone?"),
            request.owner + u'/' + request.repo +
                tr(" — click to review what it contains before installing.")};
}

void InstallPrompter::start(InstallRequests &requests)
{
    // A second start is ignored; the first requests object is kept.
    if (m_requests)
        return;
    m_requests = &requests;
    // Every change re-announces the whole list; announce() skips ids already seen.
    connect(&requests, &InstallRequests::requestsChanged, this, &InstallPrompter::announceAll);
    announceAll();
}

void InstallPrompter::announceAll()
{
    for (const InstallRequest &request : m_requests->requests())
        announce(request);
}

void InstallPrompter::announce(const InstallRequest &request)
{
    if (m_announced.contains(request.id))
        return;
    // Recorded before permission is known: a refusal is not retried this run.
    m_announced.insert(request.id);
    const Notice notice = InstallPrompter::notice(request);
    m_urls.insert(notice.key, url(request));
    // Authorization answers later; the QPointer lets the callback do nothing if the prompter is
    // gone.
    const QPointer<InstallPrompter> self(this);
    m_notifications.authorize([self, notice](bool granted) {
        if (!self || !granted)
            return;
        self->m_notifications.post(notice, [key = notice.key](bool shown) {
            if (!shown)
                qCInfo(Log::ui, "notification %s not shown", qPrintable(key));
        });
    });
}

void InstallPrompter::open(const QUrl &url, InstallRequests &requests)
{
    if (url.scheme() != u"quillmoor"_s || url.host() != u"install"_s)
        return;
    const QUrlQuery query(url);
    const QString id = query.queryItemValue(u"id"_s, QUrl::FullyDecoded);
    if (id.isEmpty())
        return;
    // Only a still-pending request with the same id is resolved, with true, after which
    // installOpened is emitted.
    for (const InstallRequest &request : requests.requests()) {
        if (request.id == id) {
            requests.resolve(request, true);
            emit installOpened();
            return;
        }
    }
    qCInfo(Log::ui, "install request is no longer pending");
}

#include "moc_InstallPrompter.cpp"
