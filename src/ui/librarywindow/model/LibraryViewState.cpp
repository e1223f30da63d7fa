/*
 * Keeps the library window's view state and turns it into the model's filter. The setters for
 * scope and kind, and each change of the search query, end in applyFilter. applyFilter builds a
 * whole new LibraryFilter and hands it to the model. Everything else is worked out on demand from
 * the parts: the selected clip, whether the side column shows, the grid's columns and widths, the
 * tab items, the sections, the subtitle and the empty panel. Facets are read at start and again
 * each time the lists report new counts, and the reader passes them on to the search model.
 */
#include "ui/librarywindow/model/LibraryViewState.h"

#include "library/LibraryLists.h"
#include "library/LibraryModel.h"
#include "library/MeaningSearch.h"
#include "present/ClipGrouping.h"
#include "present/Vocabulary.h"
#include "store/ParsedQuery.h"
#include "ui/librarywindow/model/FacetReader.h"
#include "ui/librarywindow/model/GridGeometry.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Strips spaces and tabs from both ends but keeps line breaks. For example, " \tfoo\n " gives
// "foo\n", and a text of only "\n" stays non-empty.
QString trimmedHorizontally(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto horizontal = [](QChar c) { return c.isSpace() && c != u'\n' && c != u'\r'; };
    while (start < end && horizontal(text[start]))
        ++start;
    while (end > start && horizontal(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

// Searches the clips in order by identifier and returns a copy of the first match, or nothing when
// none matches.
std::optional<Clip> findIn(const QList<Clip> &clips, const QUuid &id)
{
    const auto found =
        std::find_if(clips.begin(), clips.end(), [&id](const Clip &clip) { return clip.id == id; });
    if (found == clips.end())
        return std::nullopt;
    return *found;
}

} // namespace

// A new query refilters with the scope the model already holds and the stored kind, so typing
// never recomputes the scope from m_scope.
LibraryViewState::LibraryViewState(LibraryModel &model, LibraryParts parts, QSettings &settings,
                                   const SourceName &sourceNames, QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_parts(parts)
    , m_search(settings, sourceNames)
    , m_facets(new FacetReader(this))
{
    connect(&m_search, &SearchModel::queryChanged, this,
            [this] { applyFilter(m_parts.lists.filter().scope, m_kind); });
    // Each facet read that the reader finishes goes straight to the search model.
    connect(m_facets, &FacetReader::loaded, &m_search, &SearchModel::setFacets);
    // Counts are read again only after writes, and so are the facets.
    connect(&m_parts.lists, &LibraryLists::countsChanged, this, &LibraryViewState::loadFacets);
}

LibraryViewState::~LibraryViewState() = default;

void LibraryViewState::start()
{
    // m_scope starts as All clips and m_kind as none, so this filter matches what the tabs show
    // before any facets arrive.
    applyFilter(filterScope(m_scope), m_kind);
    loadFacets();
}

void LibraryViewState::setScope(const LibraryScope &scope)
{
    // The selection clears and the filter is reapplied even when the scope is unchanged, so
    // pressing the current tab again deselects the clip and refreshes the list.
    setSelected(std::nullopt);
    if (!(scope == m_scope)) {
        m_scope = scope;
        emit scopeChanged();
    }
    applyFilter(filterScope(m_scope), m_kind);
}

void LibraryViewState::setSelected(const std::optional<QUuid> &selected)
{
    // Any explicit selection, even a repeat of the current one or none, drops the daily-card
    // origin. openFromToday depends on this and sets the flag again only after this call returns.
    m_selectedFromToday = false;
    if (selected == m_selected)
        return;
    m_selected = selected;
    emit selectedChanged();
}

void LibraryViewState::openFromToday(const Clip &clip)
{
    setSelected(clip.id);
    // Must follow setSelected, which would otherwise clear the flag just set.
    m_selectedFromToday = true;
}

void LibraryViewState::setCopiedFlash(const std::optional<QUuid> &clip)
{
    if (clip == m_copiedFlash)
        return;
    m_copiedFlash = clip;
    emit copiedFlashChanged();
}

void LibraryViewState::setKind(const std::optional<KindFilter> &kind)
{
    // Unlike setScope, this keeps the scope the model's filter already holds, so changing the kind
    // never resets the scope tab.
    setSelected(std::nullopt);
    if (kind != m_kind) {
        m_kind = kind;
        emit kindChanged();
    }
    applyFilter(m_parts.lists.filter().scope, m_kind);
}

void LibraryViewState::setAreaWidth(qreal width)
{
    // Widths that compare as fuzzily equal emit nothing, so small layout jitter does not set off a
    // relayout.
    if (qFuzzyCompare(width, m_areaWidth))
        return;
    m_areaWidth = width;
    emit areaWidthChanged();
}

bool LibraryViewState::searching() const
{
    return !trimmedHorizontally(m_parts.lists.filter().query).isEmpty();
}

std::optional<Clip> LibraryViewState::selectedClip() const
{
    // The listed clips are checked first. The daily summary's to-read clips, then its new skills,
    // count only when the selection came from the daily card.
    if (!m_selected)
        return std::nullopt;
    if (std::optional<Clip> listed = findIn(m_parts.lists.clips(), *m_selected))
        return listed;
    const std::optional<TodaySummary> &today = m_parts.lists.today();
    if (!m_selectedFromToday || !today)
        return std::nullopt;
    if (std::optional<Clip> toRead = findIn(today->toRead, *m_selected))
        return toRead;
    return findIn(today->newSkills, *m_selected);
}

bool LibraryViewState::hasSide() const
{
    // A selection always opens the side column. Without one, the column shows only on All clips,
    // with no search, when today's summary has captured at least one clip.
    if (selectedClip())
        return true;
    const std::optional<TodaySummary> &today = m_parts.lists.today();
    return m_scope == LibraryScope::all() && !searching() && today && today->captured > 0;
}

int LibraryViewState::gridColumns() const
{
    // The column count depends on hasSide, so selecting a clip can take columns away from the
    // grid. gridWidth and sideWidth build on this, so all three follow the same hasSide answer.
    return GridGeometry::columns(m_areaWidth, hasSide());
}

qreal LibraryViewState::gridWidth() const
{
    return GridGeometry::width(gridColumns());
}

qreal LibraryViewState::sideWidth() const
{
    return GridGeometry::sideWidth(m_areaWidth, gridWidth());
}

DividerTabItems::LibraryItems LibraryViewState::tabs() const
{
    // Without a search, the tabs show the library's counts. A search on All clips counts hits per
    // shelf from the listed clips, and a search in any other scope shows the shelves without
    // counts.
    if (!searching())
        return DividerTabItems::library(m_parts.lists.counts(), m_scope, false);
    if (m_scope == LibraryScope::all())
        return {DividerTabItems::shelves(DividerTabItems::hitCounts(m_parts.lists.clips()), true),
                {}};
    return {DividerTabItems::shelves(std::nullopt, false), {}};
}

QList<ClipSection> LibraryViewState::sections(const QDateTime &now,
                                              const DisplayCalendar &calendar) const
{
    // Tests the untrimmed query, so any character, even a space, turns pinned-first off.
    const bool pinnedFirst =
        m_scope == LibraryScope::all() && m_parts.lists.filter().query.isEmpty();
    const bool byValue = m_parts.lists.filter().sort == LibraryFilter::Sort::Value;
    return ClipGrouping::sections(m_parts.lists.clips(), pinnedFirst, byValue, now, calendar);
}

QList<QUuid> LibraryViewState::order(const QList<ClipSection> &sections)
{
    QList<QUuid> ids;
    for (const ClipSection &section : sections) {
        for (const ClipItem &item : section.items) {
            // Items without a clip add nothing, so the order can be shorter than the number of
            // items.
            if (const Clip *clip = item.clip())
                ids.append(clip->id);
        }
    }
    return ids;
}

bool LibraryViewState::move(int step, const QList<ClipSection> &sections)
{
    const QList<QUuid> ids = order(sections);
    if (ids.isEmpty())
        return false;
    // When nothing is selected, or the selected clip is no longer listed, any step lands on the
    // first clip.
    const qsizetype at = m_selected ? ids.indexOf(*m_selected) : -1;
    if (at < 0) {
        setSelected(ids.first());
        return true;
    }
    // Clamped to the ends. For example, with 5 clips, the selection at index 3 and a step of +4,
    // it goes to index 4, the last. A step past either end reselects the same clip and still
    // returns true.
    setSelected(ids[std::clamp<qsizetype>(at + step, 0, ids.size() - 1)]);
    return true;
}

QString LibraryViewState::subtitle() const
{
    const QString title = m_scope.title();
    const QList<Clip> &clips = m_parts.lists.clips();
    const bool everyClip = m_scope == LibraryScope::agents();
    // Outside the agents scope, an agent clip counts only when kept. For example, 10 listed clips
    // with 3 unkept agent clips read "7 clips".
    const auto counted = std::count_if(clips.begin(), clips.end(), [everyClip](const Clip &clip) {
        return everyClip || clip.origin != ClipOrigin::Agent || clip.kept;
    });
    // A single counted clip reads in the singular and never gets "+".
    if (counted == 1)
        return tr("%1 · 1 clip").arg(title);
    // A full list reads "+" even when some of its clips are not counted.
    const bool full = clips.size() >= m_parts.lists.filter().limit;
    return tr("%1 · %2 clips").arg(title, QString::number(counted) + (full ? u"+"_s : QString()));
}

std::optional<LibraryViewState::EmptyState> LibraryViewState::emptyState() const
{
    // No panel while any clip is listed or the meaning search holds related clips.
    if (!m_parts.lists.clips().isEmpty() || !m_parts.meaningSearch.related().isEmpty())
        return std::nullopt;
    const QString query = m_parts.lists.filter().query.trimmed();
    const bool all = m_scope == LibraryScope::all();
    // A non-blank query picks the search message. Only outside All clips does it offer Search All.
    if (!query.isEmpty()) {
        return EmptyState{
            tr("No clips match “%1”").arg(query), u"magnifyingglass"_s,
            all ? tr("Try fewer words.") : tr("Try fewer words, or search all clips."), !all};
    }
    // Without a query the scope decides. All clips falls through to the kind check below.
    switch (m_scope.kind()) {
    case LibraryScope::Case::Pinned:
        return EmptyState{tr("Nothing pinned"), u"pin"_s,
                          tr("Pin what you paste every week: right-click any clip.")};
    case LibraryScope::Case::Agents:
        return EmptyState{tr("No agent clips"), u"cpu"_s,
                          tr("When Claude, Codex or Cursor save something with Quillmoor, it "
                             "lands here for 7 days.")};
    case LibraryScope::Case::Unsorted:
        return EmptyState{tr("Nothing unsorted"), u"tray"_s,
                          tr("Clips the organiser could not place land here.")};
    case LibraryScope::Case::Shelf: {
        const Collection shelf = m_scope.shelfValue();
        return EmptyState{tr("No %1 yet").arg(shelfName(shelf)), symbol(shelf), emptyHint(shelf)};
    }
    case LibraryScope::Case::All:
        break;
    }
    // On All clips, a kind filter gives the kind's own message; with no kind, the first-run panel
    // shows.
    if (m_kind) {
        return EmptyState{tr("No %1 here").arg(title(*m_kind).toLower()), symbol(*m_kind),
                          tr("Try All types, or another shelf.")};
    }
    return EmptyState{tr("Copy anything."), u"doc.on.clipboard"_s,
                      tr("It lands here and files itself onto the right shelf.")};
}

QString LibraryViewState::searchWord() const
{
    // Parses the query and keeps its text part, trimmed, for the cards to mark.
    return ParsedQuery::parse(m_parts.lists.filter().query).text.trimmed();
}

LibraryFilter::Scope LibraryViewState::filterScope(const LibraryScope &scope)
{
    // Maps each tab to the model's filter scope; All clips reads the recent list. The final return
    // covers a value outside the listed cases.
    switch (scope.kind()) {
    case LibraryScope::Case::All:
        return LibraryFilter::Scope::recent();
    case LibraryScope::Case::Pinned:
        return LibraryFilter::Scope::pinned();
    case LibraryScope::Case::Agents:
        return LibraryFilter::Scope::agents();
    case LibraryScope::Case::Unsorted:
        return LibraryFilter::Scope::unsorted();
    case LibraryScope::Case::Shelf:
        return LibraryFilter::Scope::collection(scope.shelfValue());
    }
    return LibraryFilter::Scope::recent();
}

void LibraryViewState::applyFilter(const LibraryFilter::Scope &scope,
                                   const std::optional<KindFilter> &kind)
{
    // Each call replaces the whole filter. The query comes fresh from the search model, with the
    // fixed limit of 200 and newest-first order, so no earlier field of the filter survives.
    m_model.setFilter(LibraryFilter{.scope = scope,
                                    .query = m_search.query(),
                                    .limit = listLimit,
                                    .kind = kind,
                                    .sort = LibraryFilter::Sort::Newest});
}

void LibraryViewState::loadFacets()
{
    // Only starts a read; the results come through the reader's loaded signal.
    m_facets->read(m_parts.store);
}

#include "moc_LibraryViewState.cpp"
