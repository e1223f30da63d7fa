#pragma once

#include "clips/Clip.h"
#include "library/LibraryScope.h"
#include "store/LibraryFilter.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

// The state of one showing of the quick panel: the search text, the scope tab, up to two
// clips suggested by the title of the window in front, the listed clips and the selection.
// Lists are read by a runner off the main thread; only the result of the newest request is
// ever applied. Counts are taken once per showing, so typing never waits for them. Every
// setter notifies only when the value changed.
class QuickPanelModel : public QObject
{
    Q_OBJECT

public:
    using Counts = QHash<QString, int>;
    // Delivers the clips of a filter, or nothing when the read failed; it may deliver more
    // than once (again after each write to the library) and in any order with other runs.
    using Done = std::function<void(const std::optional<QList<Clip>> &)>;
    using Runner = std::function<void(const LibraryFilter &, Done)>;

    static constexpr int listLimit = 80;
    static constexpr int suggestionPool = 400;
    static constexpr int maxSuggestions = 2;

    // Counts absent means counting failed. The context is the front window's raw title.
    QuickPanelModel(Runner runner, std::optional<Counts> counts,
                    const std::optional<QString> &windowTitle, const QString &query,
                    bool autoPasteOn, QObject *parent = nullptr);

    const std::optional<QString> &context() const { return m_context; }
    bool autoPasteOn() const { return m_autoPasteOn; }

    const QString &query() const { return m_query; }
    // Reloads on every call, also with the same text.
    void setQuery(const QString &query);
    const LibraryScope &scope() const { return m_scope; }
    // Does not reload: callers reset the selection and reload themselves.
    void setScope(const LibraryScope &scope);
    const QList<Clip> &suggestions() const { return m_suggestions; }
    const QList<Clip> &clips() const { return m_clips; }
    int selection() const { return m_selection; }
    void setSelection(int selection);
    int totalCount() const { return m_totalCount; }
    // Whether a list has arrived for this showing; the empty state waits for it.
    bool isLoaded() const { return m_loaded; }
    // Whether the newest request has not been answered yet.
    bool isPending() const { return m_pending; }

    // The suggestions followed by the clips.
    QList<Clip> items() const;
    int itemCount() const { return int(m_suggestions.size() + m_clips.size()); }

    void reload();
    QList<LibraryScope> availableScopes() const;
    void nextScope(int step);
    void move(int step);
    std::optional<Clip> selectedClip() const;
    // 1-based.
    std::optional<Clip> clipAtShortcut(int n) const;

    static QString scopeTitle(const LibraryScope &scope);
    static LibraryFilter filterFor(const LibraryScope &scope, const QString &query, int limit);
    static QString cleanTitle(const QString &title);
    static QSet<QString> terms(const QString &text);
    // At most two of the candidates (newest first) whose words share enough terms with
    // the context; never a secret.
    static QList<Clip> suggest(const std::optional<QString> &context,
                               const QList<Clip> &candidates);
    static const QSet<QString> &stopwords();

signals:
    void queryChanged(const QString &query);
    void scopeChanged();
    void listsChanged();
    void selectionChanged(int selection);
    void totalCountChanged(int totalCount);
    // The newest request was answered.
    void settled();

private:
    void apply(const std::optional<QList<Clip>> &rows, bool withSuggestions);
    QList<LibraryScope> tabCycle() const;

    Runner m_runner;
    std::optional<Counts> m_counts;
    std::optional<QString> m_context;
    bool m_autoPasteOn;
    QString m_query;
    LibraryScope m_scope = LibraryScope::all();
    QList<Clip> m_suggestions;
    QList<Clip> m_clips;
    int m_selection = 0;
    int m_totalCount = 0;
    bool m_loaded = false;
    bool m_pending = false;
    quint64 m_request = 0;
};
