/*
 * Runs the delayed search by meaning. schedule numbers each request, cancels the server call still
 * running and starts a coroutine that sleeps, asks the server and publishes the hits the list does
 * not show. m_search names the newest request and m_answered the newest one that published, so
 * stale answers and failures never overwrite a newer result.
 */
#include "library/MeaningSearch.h"

#include "api/WireClip.h"
#include "base/Log.h"
#include "base/TextLength.h"
#include "library/Assign.h"
#include "store/ParsedQuery.h"

#include <QSet>

MeaningSearch::MeaningSearch(ServerAccess server, Clock &clock,
                             std::function<const QList<Clip> &()> listed, QObject *parent)
    : QObject(parent)
    , m_server(std::move(server))
    , m_clock(clock)
    , m_listed(std::move(listed))
{}

void MeaningSearch::schedule(const QString &query)
{
    const quint64 search = ++m_search;
    m_asking.cancel();
    const QString text = ParsedQuery::parse(query).text.trimmed();
    // With a minimum of 3, this requires more than two characters as a reader counts them. Shorter
    // text, or no server, clears related.
    if (!hasMoreCharactersThan(text, minimumCharacters - 1) || !m_server()) {
        setRelated({});
        return;
    }
    this->search(text, search);
}

Task<void> MeaningSearch::search(QString text, quint64 search)
{
    try {
        co_await m_clock.sleep(searchDelay);
    } catch (const std::exception &error) {
        qCWarning(Log::sync, "search delay failed: %s", error.what());
    }
    // Typing on within the delay replaced this search.
    if (m_search != search)
        co_return;
    const std::optional<APIClient> client = m_server();
    if (!client)
        co_return;
    QList<SearchHit> hits;
    try {
        // The future is held in m_asking so that the next schedule can cancel it.
        m_asking = client->search(text, relatedLimit);
        hits = co_await QFuture(m_asking);
    } catch (const std::exception &error) {
        qCWarning(Log::sync, "search by meaning failed: %s", error.what());
        // Also when a newer search replaced this one while it asked, unless that one has
        // answered already.
        if (m_answered < search)
            setRelated({});
        co_return;
    }
    if (m_search != search)
        co_return;
    // Recorded before publishing, so a search that was replaced while it asked will not clear this
    // answer.
    m_answered = search;
    QSet<QUuid> listed;
    for (const Clip &clip : m_listed())
        listed.insert(clip.id);
    QList<Clip> related;
    for (const SearchHit &hit : hits) {
        const std::optional<Clip> clip = hit.clip.toClip();
        if (clip && !listed.contains(clip->id))
            related.append(*clip);
    }
    setRelated(related);
}

void MeaningSearch::setRelated(const QList<Clip> &related)
{
    assign(this, m_related, related, &MeaningSearch::relatedChanged);
}

#include "moc_MeaningSearch.cpp"
