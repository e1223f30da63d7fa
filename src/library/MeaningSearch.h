#pragma once

#include "api/AccountRecords.h"
#include "base/Clock.h"
#include "clips/Clip.h"
#include "library/ServerAccess.h"
#include "sync/Task.h"

#include <QFuture>
#include <QList>
#include <QObject>

#include <chrono>
#include <functional>

// The clips the server relates by meaning to the search text and that the list does not
// already show. Typing on within the delay replaces the pending search, and a new search
// aborts the one still asking the server. A failed search leaves nothing related, unless a
// newer search has answered by then.
class MeaningSearch : public QObject
{
    Q_OBJECT

public:
    static constexpr int relatedLimit = 20;
    // Shorter text, in characters as a reader counts them, searches nothing.
    static constexpr qsizetype minimumCharacters = 3;
    static constexpr std::chrono::milliseconds searchDelay{400};

    // listed gives the clips the list shows when a result arrives.
    MeaningSearch(ServerAccess server, Clock &clock, std::function<const QList<Clip> &()> listed,
                  QObject *parent = nullptr);

    const QList<Clip> &related() const { return m_related; }
    // Searches the free text of the query, less its syntax, after the delay.
    void schedule(const QString &query);

signals:
    void relatedChanged();

private:
    Task<void> search(QString text, quint64 search);
    void setRelated(const QList<Clip> &related);

    ServerAccess m_server;
    Clock &m_clock;
    std::function<const QList<Clip> &()> m_listed;
    QList<Clip> m_related;
    quint64 m_search = 0;   // the pending search; a newer one replaces it
    quint64 m_answered = 0; // the search whose answer related holds
    QFuture<QList<SearchHit>> m_asking;
};
