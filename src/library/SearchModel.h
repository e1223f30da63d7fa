#pragma once

#include "library/SearchToken.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class LibraryStore;
class QSettings;
class SourceName;

// What stands behind the library window's search field: the typed text, the chosen
// tokens, the tags and sources to suggest, and the recent searches. Turns them into one
// query string, suggests tokens for the word being typed, and restores a recent search.
// Main thread only. A setter notifies only when the value changes.
class SearchModel : public QObject
{
    Q_OBJECT

public:
    struct Facets
    {
        QStringList tags;
        QStringList sources; // source identifiers
        friend bool operator==(const Facets &, const Facets &) = default;
    };

    // Reads the recent searches from settings once; writes them back there.
    SearchModel(QSettings &settings, const SourceName &sourceNames, QObject *parent = nullptr);

    const QString &text() const { return m_text; }
    void setText(const QString &text);
    const QList<SearchToken> &tokens() const { return m_tokens; }
    void setTokens(const QList<SearchToken> &tokens);
    const Facets &facets() const { return m_facets; }
    void setFacets(const Facets &facets);
    // Most recent first.
    const QStringList &recent() const { return m_recent; }
    void setRecent(const QStringList &recent);

    // The text followed by every token's syntax: "notes shelf:read tag:to_do".
    QString query() const;
    // The tokens to offer for the word being typed, computed afresh on every call.
    QList<SearchToken> suggestions() const;

    // Adopts a suggestion in place of the word it completes.
    void choose(const SearchToken &token);
    // Turns a stored query back into text and tokens.
    void restore(const QString &query);
    // Records the current query as the most recent search.
    void remember();
    void clearRecent();
    // A store that fails leaves the facets as they were.
    void loadFacets(LibraryStore &store);

    // The words shown for a stored query: "Read · “notes”".
    static QString describe(const QString &query, const SourceName &sourceNames);

    static constexpr int recentLimit = 8;
    static constexpr int facetLimit = 60;

signals:
    void textChanged();
    void tokensChanged();
    void facetsChanged();
    void recentChanged();
    void queryChanged();

private:
    QList<SearchToken> candidates(const QString &word) const;
    void notifyQueryChangedFrom(const QString &before);

    QSettings &m_settings;
    const SourceName &m_sourceNames;
    QString m_text;
    QList<SearchToken> m_tokens;
    Facets m_facets;
    QStringList m_recent;
};
