/*
 * Converts a Clip and its sync bookkeeping to and from the column values of table "clip". values()
 * turns each field into its stored form, in the exact order of columns(). Absent optionals become
 * NULL, enumerations their raw text, lists and the repository reference compact JSON, and booleans
 * 0 or 1. It then appends the three list columns from listedTextValues(). Reading goes back
 * through clipOf, which clipFromRow and listedClipFromRow share; the latter also attaches a
 * TextCut when the row carries one. columns(), values() and clipOf are matched by position, so a
 * column added to one and not the others shifts every later value.
 */
#include "store/ClipRecord.h"

#include "base/SecureRandom.h"
#include "clips/ExactUtf8.h"
#include "store/Statement.h"
#include "store/StoreDate.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Absent dates store as NULL, present ones in StoreDate's text form, which readDate parses back.
QVariant dateValue(const std::optional<QDateTime> &date)
{
    return date ? QVariant(StoreDate::toText(*date)) : QVariant();
}

QVariant textValue(const std::optional<QString> &text)
{
    return text ? QVariant(*text) : QVariant();
}

QVariant integerValue(const std::optional<int> &number)
{
    return number ? QVariant(*number) : QVariant();
}

// Optional enumerations store their raw text, or NULL when absent; readEnum reads them back
// through fromRawText.
template<typename Enum> QVariant enumValue(const std::optional<Enum> &value)
{
    return value ? QVariant(rawText(*value)) : QVariant();
}

// Compact, with "/" escaped as "\/", the way the library has always stored lists.
QString compactJson(const QJsonDocument &document)
{
    return QString::fromUtf8(document.toJson(QJsonDocument::Compact))
        .replace(QLatin1Char('/'), QLatin1String("\\/"));
}

QString listText(const QStringList &list)
{
    return compactJson(QJsonDocument(QJsonArray::fromStringList(list)));
}

QVariant optionalListValue(const std::optional<QStringList> &list)
{
    return list ? QVariant(listText(*list)) : QVariant();
}

// Stored as an object with exactly the keys "owner" and "repo", for example
// {"owner":"a","repo":"b"}; decodeRepo reads the same two keys.
QVariant repoValue(const std::optional<SkillRepoRef> &repo)
{
    if (!repo)
        return {};
    return compactJson(QJsonDocument(
        QJsonObject{{QStringLiteral("owner"), repo->owner}, {QStringLiteral("repo"), repo->repo}}));
}

// Any parse error, a document that is not an array, or a single non-string entry makes the whole
// list absent rather than partly read. For example, ["a",1] yields nullopt while [] yields an
// empty list. The "\/" escapes written by compactJson decode back to "/".
std::optional<QStringList> decodeList(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument document = ExactUtf8::parseJson(text->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QStringList list;
    for (const QJsonValue &entry : document.array()) {
        if (!entry.isString())
            return std::nullopt;
        list.append(entry.toString());
    }
    return list;
}

// A document that is not an object yields an empty object here, so both keys read as undefined and
// the result is absent; the same happens when either key is missing or not a string.
std::optional<SkillRepoRef> decodeRepo(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QJsonObject object = ExactUtf8::parseJson(text->toUtf8()).object();
    const QJsonValue owner = object.value(QStringLiteral("owner"));
    const QJsonValue repo = object.value(QStringLiteral("repo"));
    if (!owner.isString() || !repo.isString())
        return std::nullopt;
    return SkillRepoRef{owner.toString(), repo.toString()};
}

std::optional<QDateTime> readDate(const Row &row, const QString &column)
{
    const std::optional<QString> text = row.optionalText(column);
    return text ? StoreDate::fromText(*text) : std::nullopt;
}

// A missing or unparsable date falls back to the Unix epoch in UTC, so createdAt and updatedAt
// always get a value.
QDateTime readRequiredDate(const Row &row, const QString &column)
{
    return readDate(row, column).value_or(QDateTime::fromSecsSinceEpoch(0, Qt::UTC));
}

template<typename Enum> std::optional<Enum> readEnum(const Row &row, const QString &column)
{
    const std::optional<QString> text = row.optionalText(column);
    return text ? fromRawText<Enum>(*text) : std::nullopt;
}

// NULL stays absent; a stored 64-bit integer is narrowed to int.
std::optional<int> readInteger(const Row &row, const QString &column)
{
    const std::optional<qint64> number = row.optionalInteger(column);
    return number ? std::optional<int>(int(*number)) : std::nullopt;
}

// Text that does not parse as a UUID gets a fresh random identifier, so the clip still has one.
// The row's own text is kept separately by fromRow as storedId for writing back.
QUuid readId(const Row &row)
{
    const QUuid id = QUuid::fromString(row.text(QStringLiteral("id")));
    return id.isNull() ? SecureRandom::uuid() : id;
}

} // namespace

// This order is the order of values() and of the placeholders built from it; the last three are
// the list columns that listedTextValues() fills.
const QStringList &ClipRecord::columns()
{
    static const QStringList names{
        QStringLiteral("id"),
        QStringLiteral("createdAt"),
        QStringLiteral("updatedAt"),
        QStringLiteral("deletedAt"),
        QStringLiteral("kind"),
        QStringLiteral("text"),
        QStringLiteral("contentHash"),
        QStringLiteral("sourceApp"),
        QStringLiteral("sourceURL"),
        QStringLiteral("sensitive"),
        QStringLiteral("aiState"),
        QStringLiteral("tier"),
        QStringLiteral("collection"),
        QStringLiteral("tags"),
        QStringLiteral("title"),
        QStringLiteral("summary"),
        QStringLiteral("imageURL"),
        QStringLiteral("site"),
        QStringLiteral("skillRepo"),
        QStringLiteral("pinned"),
        QStringLiteral("copyCount"),
        QStringLiteral("origin"),
        QStringLiteral("agentClient"),
        QStringLiteral("expiresAt"),
        QStringLiteral("kept"),
        QStringLiteral("readAt"),
        QStringLiteral("note"),
        QStringLiteral("userTags"),
        QStringLiteral("userCollection"),
        QStringLiteral("readingMinutes"),
        QStringLiteral("keyPoints"),
        QStringLiteral("readingValue"),
        QStringLiteral("readingReason"),
        QStringLiteral("ruleSite"),
        QStringLiteral("dirty"),
        QStringLiteral("syncedAt"),
        QStringLiteral("roomRefusedAt"),
        QStringLiteral("textLines"),
        QStringLiteral("textFilledLines"),
        QStringLiteral("textBeginning"),
    };
    return names;
}

const QString &ClipRecord::listedColumns()
{
    // Built once: the full column list with the text column replaced by its stored beginning when
    // there is one. A long text reads as its prefix, and a short one, whose textBeginning is NULL,
    // reads whole.
    static const QString listed = [] {
        QStringList names = columns();
        // The alias keeps the name "text", so clipOf reads the same column name for full and
        // listed rows.
        names.replace(names.indexOf(QStringLiteral("text")),
                      QStringLiteral("COALESCE(textBeginning, text) AS text"));
        // Read once, as the text.
        names.removeOne(QStringLiteral("textBeginning"));
        return names.join(QStringLiteral(", "));
    }();
    return listed;
}

QVariantList ClipRecord::listedTextValues(const QString &text)
{
    // A text of at most TextCut::carried units stores three NULLs. That is how listedClipFromRow
    // later tells no cut applies: it checks textLines for NULL.
    if (text.size() <= TextCut::carried)
        return {QVariant(), QVariant(), QVariant()};
    const TextCut cut = TextCut::of(text);
    // A longer text stores its line counts and the beginning that TextCut::beginning cuts at
    // TextCut::carried, in the order textLines, textFilledLines, textBeginning.
    return {cut.lines, cut.filledLines, TextCut::beginning(text, TextCut::carried)};
}

// Upper case without braces, in the 8-4-4-4-12 hex form; find() looks rows up by this exact text.
QString ClipRecord::idText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// Follows columns() position by position. dirty and syncedAt come from the record rather than the
// clip, and the text column always holds the whole text.
QVariantList ClipRecord::values() const
{
    QVariantList values{
        idText(clip.id),
        StoreDate::toText(clip.createdAt),
        StoreDate::toText(clip.updatedAt),
        dateValue(clip.deletedAt),
        rawText(clip.kind),
        clip.text,
        clip.contentHash,
        textValue(clip.sourceApp),
        textValue(clip.sourceURL),
        enumValue(clip.sensitive),
        rawText(clip.aiState),
        enumValue(clip.tier),
        enumValue(clip.collection),
        listText(clip.tags),
        textValue(clip.title),
        textValue(clip.summary),
        textValue(clip.imageURL),
        textValue(clip.site),
        repoValue(clip.skillRepo),
        clip.pinned ? 1 : 0,
        clip.copyCount,
        rawText(clip.origin),
        textValue(clip.agentClient),
        dateValue(clip.expiresAt),
        clip.kept ? 1 : 0,
        dateValue(clip.readAt),
        textValue(clip.note),
        optionalListValue(clip.userTags),
        enumValue(clip.userCollection),
        integerValue(clip.readingMinutes),
        optionalListValue(clip.keyPoints),
        integerValue(clip.readingValue),
        textValue(clip.readingReason),
        textValue(clip.ruleSite),
        dirty ? 1 : 0,
        dateValue(syncedAt),
        dateValue(clip.roomRefusedAt),
    };
    // The three list columns are derived from the same text this row stores, so they stay
    // consistent with it.
    values.append(listedTextValues(clip.text));
    return values;
}

namespace {

// The clip of a row, with its text as read.
Clip clipOf(const Row &row, std::optional<TextCut> cut)
{
    // Shorthands over the row for the column kinds read repeatedly below; flag treats any nonzero
    // integer as true.
    const auto text = [&row](const char *column) { return row.text(QLatin1String(column)); };
    const auto optionalText = [&row](const char *column) {
        return row.optionalText(QLatin1String(column));
    };
    const auto flag = [&row](const char *column) {
        return row.integer(QLatin1String(column)) != 0;
    };
    // Required enumerations fall back, kind to Text and aiState to Pending. Origin is Agent only
    // for the exact text "agent", and anything else reads as User. Undecodable tags become an
    // empty list, while userTags and keyPoints stay absent.
    return Clip{
        .id = readId(row),
        .createdAt = readRequiredDate(row, QStringLiteral("createdAt")),
        .updatedAt = readRequiredDate(row, QStringLiteral("updatedAt")),
        .deletedAt = readDate(row, QStringLiteral("deletedAt")),
        .kind = fromRawText<ClipKind>(text("kind")).value_or(ClipKind::Text),
        .text = text("text"),
        .contentHash = text("contentHash"),
        .sourceApp = optionalText("sourceApp"),
        .sourceURL = optionalText("sourceURL"),
        .sensitive = readEnum<SensitiveReason>(row, QStringLiteral("sensitive")),
        .aiState = fromRawText<AIState>(text("aiState")).value_or(AIState::Pending),
        .tier = readEnum<Tier>(row, QStringLiteral("tier")),
        .collection = readEnum<Collection>(row, QStringLiteral("collection")),
        .tags = decodeList(optionalText("tags")).value_or(QStringList()),
        .title = optionalText("title"),
        .summary = optionalText("summary"),
        .imageURL = optionalText("imageURL"),
        .site = optionalText("site"),
        .skillRepo = decodeRepo(optionalText("skillRepo")),
        .pinned = flag("pinned"),
        .copyCount = int(row.integer(QStringLiteral("copyCount"))),
        .origin = text("origin") == QLatin1String("agent") ? ClipOrigin::Agent : ClipOrigin::User,
        .agentClient = optionalText("agentClient"),
        .expiresAt = readDate(row, QStringLiteral("expiresAt")),
        .kept = flag("kept"),
        .readAt = readDate(row, QStringLiteral("readAt")),
        .note = optionalText("note"),
        .userTags = decodeList(optionalText("userTags")),
        .userCollection = readEnum<Collection>(row, QStringLiteral("userCollection")),
        .readingMinutes = readInteger(row, QStringLiteral("readingMinutes")),
        .keyPoints = decodeList(optionalText("keyPoints")),
        .readingValue = readInteger(row, QStringLiteral("readingValue")),
        .readingReason = optionalText("readingReason"),
        .ruleSite = optionalText("ruleSite"),
        .roomRefusedAt = readDate(row, QStringLiteral("roomRefusedAt")),
        .cut = cut,
    };
}

} // namespace

// Full read: no cut, so the text column is taken as the whole text.
Clip ClipRecord::clipFromRow(const Row &row)
{
    return clipOf(row, std::nullopt);
}

// For rows written by values(), textLines is NULL exactly when the text was short enough to store
// no beginning. A NULL therefore leaves cut absent and the text read is whole; otherwise the two
// counts form the cut marking a shortened text.
Clip ClipRecord::listedClipFromRow(const Row &row)
{
    std::optional<TextCut> cut;
    if (!row.isNull(QStringLiteral("textLines")))
        cut = TextCut{.lines = row.integer(QStringLiteral("textLines")),
                      .filledLines = row.integer(QStringLiteral("textFilledLines"))};
    return clipOf(row, cut);
}

// The row's id text becomes storedId, so writeBack targets this same row even when its case
// differs from idText().
ClipRecord ClipRecord::fromRow(const Row &row)
{
    return ClipRecord{clipFromRow(row), row.integer(QStringLiteral("dirty")) != 0,
                      readDate(row, QStringLiteral("syncedAt")), row.text(QStringLiteral("id"))};
}
