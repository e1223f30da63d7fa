#include "store/ClipQuery.h"

#include "base/TextTrim.h"
#include "store/ClipRecord.h"
#include "store/ParsedQuery.h"
#include "store/StoreDate.h"

namespace ClipQuery {

namespace {

const QString agentUnkept = QStringLiteral("origin = 'agent' AND kept = 0");
const QString shelfIs = QStringLiteral("COALESCE(userCollection, collection) = ?");
const QString noShelf = QStringLiteral("COALESCE(userCollection, collection) IS NULL");

// A search box holds words, not documents. Longer text is cut before it becomes a pattern:
// SQLite refuses a LIKE pattern of 50,000 bytes.
constexpr qsizetype searchedCodePoints = 1000;

// The first code points of the text, never half a surrogate pair.
QString searched(const QString &text)
{
    qsizetype units = 0;
    for (qsizetype points = 0; points < searchedCodePoints && units < text.size(); ++points) {
        const bool pair = text[units].isHighSurrogate() && units + 1 < text.size() &&
                          text[units + 1].isLowSurrogate();
        units += pair ? 2 : 1;
    }
    return text.left(units);
}

// Conditions joined by AND, each kept whole in its own parentheses.
class Conditions
{
public:
    void add(const QString &condition, const QVariantList &arguments = {})
    {
        m_conditions.append(QLatin1Char('(') + condition + QLatin1Char(')'));
        m_arguments.append(arguments);
    }

    void append(const Conditions &other)
    {
        m_conditions.append(other.m_conditions);
        m_arguments.append(other.m_arguments);
    }

    QString sql() const { return m_conditions.join(QStringLiteral(" AND ")); }
    const QVariantList &arguments() const { return m_arguments; }

private:
    QStringList m_conditions;
    QVariantList m_arguments;
};

// Whole tags compared ignoring case; a list that is not a JSON array holds no tag.
QString hasTag(const QString &column)
{
    return QStringLiteral("EXISTS (SELECT 1 FROM json_each(CASE WHEN json_valid(%1) AND "
                          "json_type(%1) = 'array' THEN %1 ELSE '[]' END) AS t "
                          "WHERE t.type = 'text' AND casefold(t.value) = casefold(?))")
        .arg(column);
}

void addScope(Conditions &where, const LibraryFilter::Scope &scope)
{
    using Case = LibraryFilter::Scope::Case;
    switch (scope.kind()) {
    case Case::Collection:
        where.add(shelfIs, {rawText(scope.shelf())});
        break;
    case Case::Tag:
        where.add(hasTag(QStringLiteral("tags")), {scope.tagName()});
        break;
    case Case::Timeline:
        where.add(QStringLiteral("NOT (") + agentUnkept + QLatin1Char(')'));
        break;
    case Case::Recent:
        break;
    case Case::Pinned:
        where.add(QStringLiteral("pinned = 1"));
        where.add(QStringLiteral("NOT (") + agentUnkept + QLatin1Char(')'));
        break;
    case Case::Agents:
        where.add(agentUnkept);
        break;
    case Case::Keepers:
        where.add(QStringLiteral("tier = 'keeper'"));
        where.add(QStringLiteral("NOT (") + agentUnkept + QLatin1Char(')'));
        break;
    case Case::Unsorted:
        where.add(noShelf);
        where.add(QStringLiteral("aiState = 'done' AND kind <> 'image' AND kind <> 'file'"));
        break;
    }
}

QString placeholders(qsizetype count)
{
    return QStringList(count, QStringLiteral("?")).join(QStringLiteral(", "));
}

void addKindGroup(Conditions &where, KindFilter group)
{
    QVariantList kindTexts;
    for (ClipKind kind : kinds(group))
        kindTexts.append(rawText(kind));
    where.add(QStringLiteral("kind IN (") + placeholders(kindTexts.size()) + QLatin1Char(')'),
              kindTexts);

    const QStringList groupExtensions = extensions(group);
    if (groupExtensions.isEmpty())
        return;
    // The text of a file clip is its paths, one per line: the last path, or any path
    // followed by another line, ends in the extension.
    QStringList alternatives;
    QVariantList patterns;
    for (const QString &extension : groupExtensions) {
        alternatives.append(QStringLiteral("(text LIKE ? OR text LIKE ?)"));
        patterns << QStringLiteral("%.") + extension
                 << QStringLiteral("%.") + extension + QStringLiteral("\n%");
    }
    where.add(alternatives.join(QStringLiteral(" OR ")), patterns);
}

void addPeriod(Conditions &where, const ParsedQuery &parsed, const QDateTime &now,
               const Calendar &calendar)
{
    const DateRange range = parsed.period->range(now, calendar);
    QString condition = QStringLiteral("createdAt >= ? AND createdAt < ?");
    QVariantList arguments{StoreDate::toText(range.start), StoreDate::toText(range.end)};
    // A month name also finds the clips that mention it.
    if (parsed.period->kind() == ParsedQuery::Period::Case::Month && parsed.periodWords) {
        condition =
            QLatin1Char('(') + condition +
            QStringLiteral(") OR text LIKE ? OR title LIKE ? OR summary LIKE ? OR note LIKE ?");
        const QString mention = QLatin1Char('%') + *parsed.periodWords + QLatin1Char('%');
        arguments << mention << mention << mention << mention;
    }
    where.add(condition, arguments);
}

QString sourceNeedle(const QString &word)
{
    static const QHash<QString, QString> needles{
        {QStringLiteral("iphone"), QStringLiteral("ios.")},
        {QStringLiteral("ios"), QStringLiteral("ios.")},
        {QStringLiteral("手机"), QStringLiteral("ios.")},
        {QStringLiteral("note"), QStringLiteral("notes")},
        {QStringLiteral("笔记"), QStringLiteral("notes")},
        {QStringLiteral("备忘录"), QStringLiteral("notes")},
        {QStringLiteral("chrome"), QStringLiteral("chrome")},
        {QStringLiteral("browser"), QStringLiteral("extension.")},
    };
    return needles.value(word.toLower(), QString(word).remove(QLatin1Char('%')));
}

void addSource(Conditions &where, const QString &from)
{
    const QString pattern = QLatin1Char('%') + searched(sourceNeedle(from)) + QLatin1Char('%');
    where.add(
        QStringLiteral("sourceApp LIKE ? OR agentClient LIKE ? OR sourceURL LIKE ? OR site LIKE ?"),
        {pattern, pattern, pattern, pattern});
}

bool hasEastAsianScript(const QString &text)
{
    for (const uint c : text.toUcs4()) {
        if ((c >= 0x3040 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF))
            return true;
    }
    return false;
}

void addFreeText(Conditions &where, const QString &freeText)
{
    const QString text = searched(trimWhitespaceAndNewlines(freeText));
    if (text.isEmpty())
        return;
    const QString contains = QLatin1Char('%') + text + QLatin1Char('%');
    // Words of these scripts are not separated by spaces, so the index cannot find them.
    if (hasEastAsianScript(text)) {
        where.add(QStringLiteral("text LIKE ? OR title LIKE ? OR summary LIKE ? OR tags LIKE ? "
                                 "OR note LIKE ? OR userTags LIKE ?"),
                  QVariantList(6, contains));
        return;
    }
    const QString pattern = fullTextPattern(text);
    if (pattern.isEmpty()) {
        where.add(QStringLiteral("text LIKE ?"), {contains});
        return;
    }
    where.add(QStringLiteral("clip.rowid IN (SELECT rowid FROM clip_fts WHERE clip_fts MATCH ?)\n"
                             "OR clip.text LIKE ? OR clip.title LIKE ? OR clip.note LIKE ?"),
              {pattern, contains, contains, contains});
}

bool narrowScope(const LibraryFilter::Scope &scope)
{
    using Case = LibraryFilter::Scope::Case;
    return scope.kind() == Case::Tag || scope.kind() == Case::Agents ||
           scope.kind() == Case::Keepers;
}

// Whether an order index serves the scope's own list: the list index for the scopes that
// keep nearly every row, the shelf indexes for a shelf.
bool scopeOrderIndexed(const LibraryFilter &filter)
{
    return !narrowScope(filter.scope) &&
           (filter.sort == LibraryFilter::Sort::Newest ||
            filter.scope.kind() == LibraryFilter::Scope::Case::Collection);
}

// The row order, ties broken by row so that every plan lists the same rows. A unary plus on
// the first term keeps the order indexes out of a query they would slow.
QString order(LibraryFilter::Sort sort, bool fromIndex)
{
    const QString hint = fromIndex ? QString() : QStringLiteral("+");
    switch (sort) {
    case LibraryFilter::Sort::Newest:
        return hint + QStringLiteral("pinned DESC, createdAt DESC, clip.rowid");
    case LibraryFilter::Sort::Value:
        return hint + QStringLiteral(
                          "readingValue IS NULL, readingValue DESC, createdAt DESC, clip.rowid");
    }
    return {};
}

// The scope's conditions, those the search text and the kind group add, and whether
// walking the order index serves the whole list.
struct ListConditions
{
    Conditions scope;
    Conditions search;
    bool fromIndex = true;
};

ListConditions conditions(const LibraryFilter &filter, const QDateTime &now,
                          const Calendar &calendar)
{
    ListConditions list;
    list.scope.add(QStringLiteral("deletedAt IS NULL"));
    addScope(list.scope, filter.scope);

    Conditions &where = list.search;
    const ParsedQuery parsed = ParsedQuery::parse(filter.query);
    if (parsed.shelf)
        where.add(shelfIs, {rawText(*parsed.shelf)});
    const std::optional<KindFilter> group = parsed.kind ? parsed.kind : filter.kind;
    if (group)
        addKindGroup(where, *group);
    if (parsed.period)
        addPeriod(where, parsed, now, calendar);
    if (parsed.tag)
        where.add(hasTag(QStringLiteral("COALESCE(userTags, tags)")), {*parsed.tag});
    if (parsed.from)
        addSource(where, *parsed.from);
    addFreeText(where, parsed.text);

    // The walk serves the list when nearly every row it meets is listed. A narrow scope, a
    // kind group, a tag, a source or words may keep few rows; the walk would then look up
    // every row at random, slower than reading the table once and sorting what is kept.
    list.fromIndex = !narrowScope(filter.scope) && !group && !parsed.tag && !parsed.from &&
                     trimWhitespaceAndNewlines(parsed.text).isEmpty();
    return list;
}

} // namespace

QString fullTextPattern(const QString &text)
{
    // Split as FTS5's ascii tokenizer splits a query: runs of ASCII letters and digits and of
    // any non-ASCII character; ASCII letters folded. Each token is quoted, so no word can
    // be read as query syntax.
    QStringList tokens;
    QString token;
    for (const QChar c : text) {
        const bool partOfToken =
            c.unicode() >= 0x80 || (c.isLetterOrNumber() && c.unicode() < 0x80);
        if (partOfToken) {
            token.append(c.unicode() < 0x80 ? c.toLower() : c);
        } else if (!token.isEmpty()) {
            tokens.append(std::exchange(token, QString()));
        }
    }
    if (!token.isEmpty())
        tokens.append(token);
    for (QString &word : tokens)
        word = QLatin1Char('"') + word + QStringLiteral("\"*");
    return tokens.join(QLatin1Char(' '));
}

SqlQuery build(const LibraryFilter &filter, const QDateTime &now, const Calendar &calendar)
{
    ListConditions list = conditions(filter, now, calendar);
    Conditions &where = list.scope;
    where.append(list.search);
    QVariantList arguments = where.arguments();
    arguments.append(filter.limit);
    return {QStringLiteral("SELECT ") + ClipRecord::listedColumns() +
                QStringLiteral(" FROM clip WHERE ") + where.sql() + QStringLiteral(" ORDER BY ") +
                order(filter.sort, list.fromIndex) + QStringLiteral(" LIMIT ?"),
            arguments};
}

std::optional<SqlQuery> buildNewest(const LibraryFilter &filter, const QDateTime &now,
                                    const Calendar &calendar, int window)
{
    const ListConditions list = conditions(filter, now, calendar);
    if (list.fromIndex || !scopeOrderIndexed(filter) || filter.limit >= window)
        return std::nullopt;
    // The inner statement walks the index and stops after the window; the outer one looks
    // each row up in the order the inner one yields them and stops at the limit. The inner
    // one yields row numbers only: a text it yielded would be read whole, however long.
    QVariantList arguments = list.scope.arguments();
    arguments.append(window);
    arguments.append(list.search.arguments());
    arguments.append(filter.limit);
    return SqlQuery{QStringLiteral("SELECT ") + ClipRecord::listedColumns() +
                        QStringLiteral(" FROM (SELECT clip.rowid AS walkedRow FROM clip WHERE ") +
                        list.scope.sql() + QStringLiteral(" ORDER BY ") + order(filter.sort, true) +
                        QStringLiteral(" LIMIT ?) AS walked CROSS JOIN clip ON clip.rowid = "
                                       "walked.walkedRow WHERE ") +
                        list.search.sql() + QStringLiteral(" LIMIT ?"),
                    arguments};
}

} // namespace ClipQuery
