/*
 * Holds one showing's query, scope, selection and lists. Each setQuery, and each scope step, calls
 * reload, which hands a filter to the runner under a fresh request number. apply keeps only the
 * answer to the newest request, splits off suggestions made from the front window's title, and
 * lists the rest as clips. The counts given at construction decide the total, the offered scopes
 * and the Tab cycle. Suggestions compare lowercase terms of three or more letters or digits, with
 * stopwords removed.
 */
#include "ui/quickpanel/model/QuickPanelModel.h"

#include "present/TextHelpers.h"

#include <QPointer>

#include <algorithm>

namespace {

// Keys into the counts for the whole library and for pinned clips; shelves are keyed by their raw
// text.
const QString allKey = QStringLiteral("_all");
const QString pinnedKey = QStringLiteral("_pinned");

// The words a clip offers for matching: title, summary and tags.
QString wordsOf(const Clip &clip)
{
    // User tags, when set, replace the automatic tags.
    const QStringList tags = clip.userTags.value_or(clip.tags);
    return QStringList{clip.title.value_or(QString()), clip.summary.value_or(QString()),
                       tags.join(u' ')}
        .join(u' ');
}

} // namespace

QuickPanelModel::QuickPanelModel(Runner runner, std::optional<Counts> counts,
                                 const std::optional<QString> &windowTitle, const QString &query,
                                 bool autoPasteOn, QObject *parent)
    : QObject(parent)
    , m_runner(std::move(runner))
    , m_counts(std::move(counts))
    , m_autoPasteOn(autoPasteOn)
{
    // Without a title the context stays empty, so suggest returns nothing for this showing.
    if (windowTitle)
        m_context = cleanTitle(*windowTitle);
    // setQuery always reloads, so this also runs the first load for an empty query.
    setQuery(query);
}

void QuickPanelModel::setQuery(const QString &query)
{
    const bool changed = query != m_query;
    m_query = query;
    if (changed)
        emit queryChanged(m_query);
    reload();
}

void QuickPanelModel::setScope(const LibraryScope &scope)
{
    if (scope == m_scope)
        return;
    m_scope = scope;
    emit scopeChanged();
}

void QuickPanelModel::setSelection(int selection)
{
    if (selection == m_selection)
        return;
    m_selection = selection;
    emit selectionChanged(selection);
}

QList<Clip> QuickPanelModel::items() const
{
    return m_suggestions + m_clips;
}

// With an empty search in All, the list is the head of the suggestions' candidates: one
// read serves both.
void QuickPanelModel::reload()
{
    const bool withSuggestions = m_scope == LibraryScope::all() && m_query.isEmpty();
    // In All with no query, 400 rows are read so that suggestions can be picked among them; apply
    // still lists only the first 80.
    const int limit = withSuggestions ? suggestionPool : listLimit;
    // Bumping the counter makes every earlier request stale; each callback compares its own number
    // against it.
    const quint64 request = ++m_request;
    m_pending = true;
    // The runner may answer after this model is destroyed; the QPointer turns that answer into a
    // no-op.
    QPointer<QuickPanelModel> self(this);
    m_runner(filterFor(m_scope, m_query, limit),
             [self, request, withSuggestions](const std::optional<QList<Clip>> &rows) {
                 if (!self || request != self->m_request)
                     return;
                 self->apply(rows, withSuggestions);
             });
}

void QuickPanelModel::apply(const std::optional<QList<Clip>> &rows, bool withSuggestions)
{
    // A failed read is treated as an empty list, so the old items are replaced rather than kept.
    const QList<Clip> fetched = rows.value_or(QList<Clip>()).mid(0, listLimit);
    const QList<Clip> suggestions =
        withSuggestions ? suggest(m_context, rows.value_or(QList<Clip>())) : QList<Clip>();
    QSet<QUuid> suggested;
    for (const Clip &clip : suggestions)
        suggested.insert(clip.id);
    QList<Clip> clips;
    // Suggested clips are left out of the clips so that none is listed twice; 80 fetched rows with
    // 2 of them suggested leave 78 clips.
    for (const Clip &clip : fetched) {
        if (!suggested.contains(clip.id))
            clips.append(clip);
    }
    const bool listsDiffer = suggestions != m_suggestions || clips != m_clips;
    m_suggestions = suggestions;
    m_clips = clips;
    m_loaded = true;
    m_pending = false;
    if (listsDiffer)
        emit listsChanged();

    const std::optional<int> all = m_counts && m_counts->contains(allKey)
                                       ? std::optional(m_counts->value(allKey))
                                       : std::nullopt;
    // The total is the count under the all key when counts have it, else the number of fetched
    // rows, at most 80.
    const int total = all.value_or(int(fetched.size()));
    if (total != m_totalCount) {
        m_totalCount = total;
        emit totalCountChanged(total);
    }
    // Keeps the selection inside the new list: with 5 items and selection 7 it becomes 4; with no
    // items it is 0.
    setSelection(itemCount() == 0 ? 0 : std::min(m_selection, itemCount() - 1));
    emit settled();
}

QList<LibraryScope> QuickPanelModel::availableScopes() const
{
    // All and Pinned are always offered; a shelf is added only when counting succeeded and the
    // shelf holds a clip.
    QList<LibraryScope> scopes{LibraryScope::all(), LibraryScope::pinned()};
    if (!m_counts)
        return scopes;
    for (const Collection shelf : allCollections()) {
        if (m_counts->value(rawText(shelf)) > 0)
            scopes.append(LibraryScope::shelf(shelf));
    }
    return scopes;
}

// Unlike the tabs, Tab passes over Pinned while nothing is pinned.
QList<LibraryScope> QuickPanelModel::tabCycle() const
{
    QList<LibraryScope> cycle{LibraryScope::all()};
    if (!m_counts)
        return cycle;
    if (m_counts->value(pinnedKey) >= 1)
        cycle.append(LibraryScope::pinned());
    for (const Collection shelf : allCollections()) {
        if (m_counts->value(rawText(shelf)) >= 1)
            cycle.append(LibraryScope::shelf(shelf));
    }
    return cycle;
}

void QuickPanelModel::nextScope(int step)
{
    const QList<LibraryScope> cycle = tabCycle();
    const qsizetype count = cycle.size();
    // A scope that is not in the cycle, such as Pinned while nothing is pinned, counts as index 0
    // (All).
    const qsizetype at = std::max<qsizetype>(cycle.indexOf(m_scope), 0);
    // The double modulo keeps negative steps in range: from index 0 with 3 scopes and a step of
    // -1, (-1 % 3 + 3) % 3 = 2, the last scope.
    setScope(cycle.at(((at + step) % count + count) % count));
    // setScope does not reload, so the selection is reset and the list is read again here.
    setSelection(0);
    reload();
}

void QuickPanelModel::move(int step)
{
    if (itemCount() == 0)
        return;
    setSelection(std::clamp(m_selection + step, 0, itemCount() - 1));
}

std::optional<Clip> QuickPanelModel::selectedClip() const
{
    // The selection is 0-based and shortcuts are 1-based, so both share the bounds check of
    // clipAtShortcut.
    return clipAtShortcut(m_selection + 1);
}

std::optional<Clip> QuickPanelModel::clipAtShortcut(int n) const
{
    const int index = n - 1;
    if (index < 0 || index >= itemCount())
        return std::nullopt;
    // Indices run over the suggestions first, then the clips: with 2 suggestions, shortcut 3 gives
    // the first clip.
    if (index < m_suggestions.size())
        return m_suggestions.at(index);
    return m_clips.at(index - m_suggestions.size());
}

QString QuickPanelModel::scopeTitle(const LibraryScope &scope)
{
    return scope.title();
}

LibraryFilter QuickPanelModel::filterFor(const LibraryScope &scope, const QString &query, int limit)
{
    LibraryFilter filter;
    switch (scope.kind()) {
    case LibraryScope::Case::Pinned:
        filter.scope = LibraryFilter::Scope::pinned();
        break;
    case LibraryScope::Case::Shelf:
        filter.scope = LibraryFilter::Scope::collection(scope.shelfValue());
        break;
    // All, and any other kind, reads the timeline.
    default:
        filter.scope = LibraryFilter::Scope::timeline();
        break;
    }
    filter.query = query;
    filter.limit = limit;
    filter.sort = LibraryFilter::Sort::Newest;
    return filter;
}

QString QuickPanelModel::cleanTitle(const QString &title)
{
    QString cleaned = title;
    const qsizetype dot = cleaned.lastIndexOf(u'.');
    // Drops a short trailing extension: in "notes.txt" the dot sits 4 from the end, so ".txt"
    // goes; a dot more than 6 back is kept.
    if (dot >= 0 && cleaned.size() - dot <= 6)
        cleaned.truncate(dot);
    // Each separator in turn cuts the title at its first occurrence, keeping the text before it,
    // so "Report - Editor" becomes "Report".
    for (const QString &separator : {QStringLiteral(" \u2014 "), QStringLiteral(" - "),
                                     QStringLiteral(" | "), QStringLiteral(" \u2013 ")}) {
        const qsizetype at = cleaned.indexOf(separator);
        if (at >= 0)
            cleaned.truncate(at);
    }
    return trimSpacesAndTabs(cleaned);
}

QSet<QString> QuickPanelModel::terms(const QString &text)
{
    QSet<QString> found;
    QList<char32_t> word;
    const auto finish = [&] {
        // The text is lowercased first, so matching ignores case; words under three characters and
        // stopwords are dropped.
        if (word.size() >= 3) {
            const QString candidate = QString::fromUcs4(word.constData(), word.size());
            if (!stopwords().contains(candidate))
                found.insert(candidate);
        }
        word.clear();
    };
    for (const char32_t point : text.toLower().toUcs4()) {
        if (QChar::isLetterOrNumber(point))
            word.append(point);
        else
            finish();
    }
    // Flushes the last word, which has no separator after it.
    finish();
    return found;
}

QList<Clip> QuickPanelModel::suggest(const std::optional<QString> &context,
                                     const QList<Clip> &candidates)
{
    if (!context)
        return {};
    const QSet<QString> contextTerms = terms(*context);
    if (contextTerms.isEmpty())
        return {};
    // A context of one or two terms needs one shared term; three or more terms need two.
    const qsizetype threshold = contextTerms.size() < 3 ? 1 : 2;
    QList<std::pair<qsizetype, Clip>> kept;
    for (const Clip &clip : candidates) {
        if (clip.sensitive)
            continue;
        const qsizetype overlap = terms(wordsOf(clip)).intersect(contextTerms).size();
        if (overlap >= threshold)
            kept.append({overlap, clip});
    }
    // The sort is stable, so among equal overlaps the candidates keep their incoming order.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const auto &a, const auto &b) { return a.first > b.first; });
    QList<Clip> suggestions;
    for (qsizetype index = 0; index < std::min<qsizetype>(kept.size(), maxSuggestions); ++index)
        suggestions.append(kept.at(index).second);
    return suggestions;
}

const QSet<QString> &QuickPanelModel::stopwords()
{
    // Terms are lowercased before the lookup, so these entries must be lowercase too.
    static const QSet<QString> words{
        "the",    "and",      "for",      "with", "from",  "into",   "your",   "this",
        "that",   "untitled", "document", "new",  "tab",   "window", "google", "chrome",
        "safari", "notes",    "edited",   "copy", "final", "draft",  "page",   "home",
    };
    return words;
}

#include "moc_QuickPanelModel.cpp"
