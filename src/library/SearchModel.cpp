/*
 * Keeps the search field's typed text and chosen tokens, joins them into one query, and emits
 * queryChanged only when that joined string changes. Suggestions come from shelves, kinds and the
 * loaded tag and source facets. They are filtered by the last typed word and deduplicated by
 * label. Recent searches are read from QSettings on construction and written back by remember and
 * clearRecent. restore and describe both parse a stored query with ParsedQuery: the first turns it
 * into tokens, the second into words for display.
 */
#include "library/SearchModel.h"

#include "base/Log.h"
#include "present/SourceName.h"
#include "present/TextHelpers.h"
#include "present/Vocabulary.h"
#include "store/DatabaseError.h"
#include "store/LibraryStore.h"
#include "store/ParsedQuery.h"

#include <QSet>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace {

const QString recentKey = u"search.recent"_s;
// With no typed word, at most eighteen suggestions are offered, including at most four sources and
// six tags. A typed word allows eight suggestions.
constexpr int typedSuggestionLimit = 8;
constexpr int emptyWordSuggestionLimit = 18;
constexpr int emptyWordSourceLimit = 4;
constexpr int emptyWordTagLimit = 6;

QStringList words(const QString &text)
{
    // Splits on spaces only and drops empty pieces, so "a  b " gives ["a", "b"]; a tab stays
    // inside its word.
    return text.split(u' ', Qt::SkipEmptyParts);
}

// The Chinese word that also finds each shelf.
QString aliasWord(Collection shelf)
{
    switch (shelf) {
    case Collection::Read:
        return u"阅读"_s;
    case Collection::Ideas:
        return u"灵感"_s;
    case Collection::Reference:
        return u"资料"_s;
    case Collection::Prompts:
        return u"提示词"_s;
    case Collection::Tools:
        return u"工具"_s;
    case Collection::Code:
        return u"代码"_s;
    case Collection::Skills:
        return u"技能"_s;
    case Collection::People:
        return u"联系"_s;
    case Collection::Shop:
        return u"购物"_s;
    }
    Q_UNREACHABLE();
    return {};
}

// A candidate matches at its start or at the start of any later word.
bool matches(const QString &candidate, const QString &word)
{
    // Only the candidate is lowered, because suggestions passes a word already lowered. For
    // example, "Read later" matches "lat" but not "ead".
    const QString folded = candidate.toLower();
    return folded.startsWith(word) || folded.contains(u' ' + word);
}

QStringList storedRecent(const QSettings &settings)
{
    // Accepts a stored string list, or a variant list whose entries are all strings. Any other
    // shape, or a single entry that is not a string, gives no recent searches.
    const QVariant stored = settings.value(recentKey);
    if (stored.typeId() == QMetaType::QStringList)
        return stored.toStringList();
    if (stored.typeId() != QMetaType::QVariantList)
        return {};
    QStringList recent;
    for (const QVariant &entry : stored.toList()) {
        if (entry.typeId() != QMetaType::QString)
            return {};
        recent.append(entry.toString());
    }
    return recent;
}

QString sourceDisplayName(const SourceName &sourceNames, const QString &id)
{
    // An id with no known name is shown as the id itself.
    return sourceNames.of(id).value_or(id);
}

} // namespace

SearchModel::SearchModel(QSettings &settings, const SourceName &sourceNames, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_sourceNames(sourceNames)
    , m_recent(storedRecent(settings))
{}

void SearchModel::setText(const QString &text)
{
    if (text == m_text)
        return;
    // The query is captured before the change, so queryChanged fires only when the joined query
    // differs from it.
    const QString before = query();
    m_text = text;
    emit textChanged();
    notifyQueryChangedFrom(before);
}

void SearchModel::setTokens(const QList<SearchToken> &tokens)
{
    if (tokens == m_tokens)
        return;
    const QString before = query();
    m_tokens = tokens;
    emit tokensChanged();
    notifyQueryChangedFrom(before);
}

void SearchModel::setFacets(const Facets &facets)
{
    if (facets == m_facets)
        return;
    m_facets = facets;
    emit facetsChanged();
}

void SearchModel::setRecent(const QStringList &recent)
{
    if (recent == m_recent)
        return;
    m_recent = recent;
    emit recentChanged();
}

void SearchModel::notifyQueryChangedFrom(const QString &before)
{
    if (query() != before)
        emit queryChanged();
}

QString SearchModel::query() const
{
    // The text comes first even when empty, so with no text the join starts with a space for the
    // trim to remove.
    QStringList parts{m_text};
    for (const SearchToken &token : m_tokens)
        parts.append(token.syntax());
    return trimSpacesAndTabs(parts.join(u' '));
}

QList<SearchToken> SearchModel::candidates(const QString &word) const
{
    QList<SearchToken> found;
    // An empty word offers the primary kinds instead of matching shelves and kinds. Sources and
    // tags are then cut to their own limits rather than filtered.
    if (!word.isEmpty()) {
        for (Collection shelf : allCollections()) {
            if (matches(shelfName(shelf), word) || matches(rawText(shelf), word) ||
                matches(aliasWord(shelf), word))
                found.append(SearchToken::shelf(shelf));
        }
        for (KindFilter group : allKindFilters()) {
            if (matches(title(group), word) || matches(rawText(group), word))
                found.append(SearchToken::kind(group));
        }
    } else {
        for (KindFilter group : primaryKindFilters())
            found.append(SearchToken::kind(group));
    }

    int sources = 0;
    for (const QString &id : m_facets.sources) {
        // A source with no display name is never offered.
        const std::optional<QString> name = m_sourceNames.of(id);
        if (!name || (!word.isEmpty() && !matches(*name, word)))
            continue;
        if (word.isEmpty() && sources == emptyWordSourceLimit)
            break;
        found.append(SearchToken::from(id, *name));
        ++sources;
    }

    int tags = 0;
    for (const QString &tag : m_facets.tags) {
        if (!word.isEmpty() && !matches(tag, word))
            continue;
        if (word.isEmpty() && tags == emptyWordTagLimit)
            break;
        found.append(SearchToken::tag(tag));
        ++tags;
    }
    return found;
}

QList<SearchToken> SearchModel::suggestions() const
{
    const QStringList typed = words(m_text);
    const QString word = typed.isEmpty() ? QString() : typed.last().toLower();
    const int limit = word.isEmpty() ? emptyWordSuggestionLimit : typedSuggestionLimit;

    QList<SearchToken> kept;
    QSet<QString> labels;
    for (const SearchToken &token : candidates(word)) {
        // Tokens already chosen are skipped. Of tokens that share a label, only the first is kept,
        // so a shelf and a kind with the same title appear once.
        if (m_tokens.contains(token))
            continue;
        const QString label = token.label();
        if (labels.contains(label))
            continue;
        labels.insert(label);
        kept.append(token);
        if (kept.size() == limit)
            break;
    }
    return kept;
}

void SearchModel::choose(const SearchToken &token)
{
    QStringList pieces = words(m_text);
    // Unless the text ends in a space, its last word is the one being completed and is removed;
    // after a space, nothing is replaced. For example, "notes re" with a shelf chosen becomes the
    // text "notes".
    if (!m_text.endsWith(u' ') && !pieces.isEmpty())
        pieces.removeLast();
    // One change of the query, not two.
    const QString before = query();
    // Comparing the rejoined pieces shows whether the text changes. Rejoining also collapses runs
    // of spaces.
    const bool textChanges = pieces.join(u' ') != m_text;
    m_tokens.append(token);
    if (textChanges)
        m_text = pieces.join(u' ');
    emit tokensChanged();
    if (textChanges)
        emit textChanged();
    notifyQueryChangedFrom(before);
}

void SearchModel::restore(const QString &query)
{
    // At most one token of each kind is restored, in the fixed order shelf, kind, source, tag. The
    // free text has its spacing collapsed.
    const ParsedQuery parsed = ParsedQuery::parse(query);
    QList<SearchToken> tokens;
    if (parsed.shelf)
        tokens.append(SearchToken::shelf(*parsed.shelf));
    if (parsed.kind)
        tokens.append(SearchToken::kind(*parsed.kind));
    if (parsed.from)
        tokens.append(
            SearchToken::from(*parsed.from, sourceDisplayName(m_sourceNames, *parsed.from)));
    if (parsed.tag)
        tokens.append(SearchToken::tag(*parsed.tag));
    // Tokens are set before text, and each setter may emit queryChanged on its own.
    setTokens(tokens);
    setText(words(parsed.text).join(u' '));
}

void SearchModel::remember()
{
    const QString current = query();
    if (current.isEmpty())
        return;
    QStringList recent = m_recent;
    // A repeated query moves to the front instead of appearing twice, and the list keeps at most
    // recentLimit entries.
    recent.removeAll(current);
    recent.prepend(current);
    if (recent.size() > recentLimit)
        recent.resize(recentLimit);
    setRecent(recent);
    m_settings.setValue(recentKey, m_recent);
}

void SearchModel::clearRecent()
{
    setRecent({});
    m_settings.remove(recentKey);
}

void SearchModel::loadFacets(LibraryStore &store)
{
    try {
        const LibraryStore::SearchFacets loaded = store.searchFacets(facetLimit);
        setFacets({.tags = loaded.tags, .sources = loaded.sources});
    } catch (const DatabaseError &error) {
        // The facets only feed suggestions: the last ones loaded still serve.
        qCWarning(Log::store, "search facets not read: %s", error.what());
    }
}

QString SearchModel::describe(const QString &query, const SourceName &sourceNames)
{
    const ParsedQuery parsed = ParsedQuery::parse(query);
    QStringList parts;
    if (parsed.shelf)
        parts.append(shelfName(*parsed.shelf));
    if (parsed.kind)
        parts.append(title(*parsed.kind));
    if (parsed.from)
        parts.append(sourceDisplayName(sourceNames, *parsed.from));
    if (parsed.tag)
        parts.append(u'#' + *parsed.tag);
    const QString freeText = trimSpacesAndTabs(parsed.text);
    if (!freeText.isEmpty())
        parts.append(u'\u201C' + freeText + u'\u201D');
    // A query that parses to nothing shown is returned unchanged, the empty query included.
    if (parts.isEmpty())
        return query;
    return parts.join(u" \u00B7 "_s);
}

#include "moc_SearchModel.cpp"
