/*
 * Converts clips between the local Clip record, the WireClip wire form and JSON. pushing() fills
 * the outgoing fields from a local clip, toJson() writes them with every absent optional left out,
 * fromJson() reads an answer through JsonFields, and toClip() turns read fields back into a Clip,
 * giving nothing when the identifier or either required date does not parse. The helpers in the
 * anonymous namespace carry optional values through date, enumeration and number conversions, so
 * an absent value stays absent at every step.
 */
#include "api/WireClip.h"

#include "api/JsonFields.h"
#include "base/IsoDate.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <algorithm>
#include <climits>

namespace {

// Only the 36-character hyphenated form, in either letter case.
std::optional<QUuid> uuidFromText(const QString &text)
{
    // Compiled once; the anchors make the whole text match, so a braced form or any surrounding
    // text is refused before QUuid parses it.
    static const QRegularExpression form(QStringLiteral(
        "^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    return QUuid::fromString(text);
}

std::optional<QDateTime> optionalDate(const std::optional<QString> &text)
{
    // Absent text gives nothing, and so does present text that IsoDate cannot read.
    return text ? IsoDate::fromText(*text) : std::nullopt;
}

std::optional<QString> optionalDateText(const std::optional<QDateTime> &date)
{
    return date ? std::optional(IsoDate::toText(*date)) : std::nullopt;
}

template<typename Enum> std::optional<Enum> optionalEnum(const std::optional<QString> &text)
{
    // Absent text gives nothing; present text gives whatever fromRawText makes of it, which toClip
    // turns into a fallback or leaves absent.
    return text ? fromRawText<Enum>(*text) : std::nullopt;
}

template<typename Enum> std::optional<QString> optionalRaw(const std::optional<Enum> &value)
{
    return value ? std::optional(rawText(*value)) : std::nullopt;
}

// The local record keeps these counts in an int; a larger number stops at its edge.
int narrowed(qint64 number)
{
    // For example 5000000000 becomes 2147483647, and -5000000000 becomes INT_MIN.
    return int(std::clamp<qint64>(number, INT_MIN, INT_MAX));
}

std::optional<int> narrowed(const std::optional<qint64> &number)
{
    return number ? std::optional(narrowed(*number)) : std::nullopt;
}

// Owner and repo are both read as required text, and the path lets a failure name the nested
// value.
SkillRepoRef repoFromJson(const QJsonValue &value, const QString &path)
{
    const JsonFields fields(value, path);
    return SkillRepoRef{fields.text("owner"), fields.text("repo")};
}

// An absent value leaves its key out of the object entirely rather than writing null; convert
// turns the held value into a QJsonValue.
template<typename T, typename Convert>
void putOptional(QJsonObject &object, const char *key, const std::optional<T> &value,
                 Convert convert)
{
    if (value)
        object.insert(QLatin1String(key), convert(*value));
}

// Identity conversion: the held QString, bool or qint64 becomes a QJsonValue on the way in.
QJsonValue same(const QJsonValue &value)
{
    return value;
}

// String lists go out as JSON arrays of strings.
QJsonValue list(const QStringList &texts)
{
    return QJsonArray::fromStringList(texts);
}

} // namespace

WireClip WireClip::pushing(const Clip &clip)
{
    // Fields not set here (version, state, tier, filing, titles, origin, expiry and the rest) stay
    // absent, so toJson leaves them out; kept is absent for a user's clip even when true locally.
    return WireClip{
        .id = clip.id.toString(QUuid::WithoutBraces).toLower(),
        .createdAt = IsoDate::toText(clip.createdAt),
        .updatedAt = IsoDate::toText(clip.updatedAt),
        .deletedAt = optionalDateText(clip.deletedAt),
        .kind = rawText(clip.kind),
        .text = clip.text,
        .contentHash = clip.contentHash,
        .sourceApp = clip.sourceApp,
        .sourceUrl = clip.sourceURL,
        .pinned = clip.pinned,
        .copyCount = clip.copyCount,
        .kept = clip.origin == ClipOrigin::Agent ? std::optional(clip.kept) : std::nullopt,
        .readAt = optionalDateText(clip.readAt),
        .note = clip.note,
        .userTags = clip.userTags,
        .userCollection = optionalRaw(clip.userCollection),
    };
}

// The three required values are parsed before anything else, so a clip with any of them unreadable
// is dropped whole rather than half built.
std::optional<Clip> WireClip::toClip() const
{
    const std::optional<QUuid> uuid = uuidFromText(id);
    const std::optional<QDateTime> created = IsoDate::fromText(createdAt);
    const std::optional<QDateTime> updated = IsoDate::fromText(updatedAt);
    if (!uuid || !created || !updated)
        return std::nullopt;

    // Sensitivity is left absent because the wire form carries none; counts pass through narrowed,
    // so a too-large copy count stops at INT_MAX instead of wrapping.
    return Clip{
        .id = *uuid,
        .createdAt = *created,
        .updatedAt = *updated,
        .deletedAt = optionalDate(deletedAt),
        .kind = fromRawText<ClipKind>(kind).value_or(ClipKind::Text),
        .text = text,
        .contentHash = contentHash,
        .sourceApp = sourceApp,
        .sourceURL = sourceUrl,
        .sensitive = std::nullopt,
        .aiState = optionalEnum<AIState>(aiState).value_or(AIState::Pending),
        .tier = optionalEnum<Tier>(tier),
        .collection = optionalEnum<Collection>(collection),
        .tags = tags.value_or(QStringList()),
        .title = title,
        .summary = summary,
        .imageURL = imageUrl,
        .site = site,
        .skillRepo = skillRepo,
        .pinned = pinned,
        .copyCount = narrowed(copyCount),
        .origin = origin == QLatin1String("agent") ? ClipOrigin::Agent : ClipOrigin::User,
        .agentClient = agentClient,
        .expiresAt = optionalDate(expiresAt),
        .kept = kept.value_or(false),
        .readAt = optionalDate(readAt),
        .note = note,
        .userTags = userTags,
        .userCollection = optionalEnum<Collection>(userCollection),
        .readingMinutes = narrowed(readingMinutes),
        .keyPoints = keyPoints,
        .readingValue = narrowed(readingValue),
        .readingReason = readingReason,
        .ruleSite = ruleSite,
    };
}

QJsonObject WireClip::toJson() const
{
    // These eight keys are always written, pinned and copyCount included even at false and zero.
    QJsonObject object{
        {QStringLiteral("id"), id},
        {QStringLiteral("createdAt"), createdAt},
        {QStringLiteral("updatedAt"), updatedAt},
        {QStringLiteral("kind"), kind},
        {QStringLiteral("text"), text},
        {QStringLiteral("contentHash"), contentHash},
        {QStringLiteral("pinned"), pinned},
        {QStringLiteral("copyCount"), copyCount},
    };
    putOptional(object, "deletedAt", deletedAt, same);
    putOptional(object, "sourceApp", sourceApp, same);
    putOptional(object, "sourceUrl", sourceUrl, same);
    putOptional(object, "version", version, same);
    putOptional(object, "aiState", aiState, same);
    putOptional(object, "tier", tier, same);
    putOptional(object, "collection", collection, same);
    putOptional(object, "tags", tags, list);
    putOptional(object, "title", title, same);
    putOptional(object, "summary", summary, same);
    putOptional(object, "imageUrl", imageUrl, same);
    putOptional(object, "site", site, same);
    // The repository goes as a nested object with both owner and repo.
    putOptional(object, "skillRepo", skillRepo, [](const SkillRepoRef &ref) {
        return QJsonObject{{QStringLiteral("owner"), ref.owner},
                           {QStringLiteral("repo"), ref.repo}};
    });
    putOptional(object, "origin", origin, same);
    putOptional(object, "agentClient", agentClient, same);
    putOptional(object, "expiresAt", expiresAt, same);
    putOptional(object, "kept", kept, same);
    putOptional(object, "readAt", readAt, same);
    putOptional(object, "note", note, same);
    putOptional(object, "userTags", userTags, list);
    putOptional(object, "userCollection", userCollection, same);
    putOptional(object, "readingMinutes", readingMinutes, same);
    putOptional(object, "keyPoints", keyPoints, list);
    putOptional(object, "readingValue", readingValue, same);
    putOptional(object, "readingReason", readingReason, same);
    putOptional(object, "ruleSite", ruleSite, same);
    return object;
}

// Only JSON types are checked here: dates and enumerations stay as text, so a WireClip read
// successfully may still fail or fall back in toClip.
WireClip WireClip::fromJson(const QJsonValue &value, const QString &path)
{
    const JsonFields read(value, path);
    return WireClip{
        .id = read.text("id"),
        .createdAt = read.text("createdAt"),
        .updatedAt = read.text("updatedAt"),
        .deletedAt = read.optionalText("deletedAt"),
        .kind = read.text("kind"),
        .text = read.text("text"),
        .contentHash = read.text("contentHash"),
        .sourceApp = read.optionalText("sourceApp"),
        .sourceUrl = read.optionalText("sourceUrl"),
        .pinned = read.flag("pinned"),
        .copyCount = read.integer("copyCount"),
        .version = read.optionalInteger("version"),
        .aiState = read.optionalText("aiState"),
        .tier = read.optionalText("tier"),
        .collection = read.optionalText("collection"),
        .tags = read.optionalTexts("tags"),
        .title = read.optionalText("title"),
        .summary = read.optionalText("summary"),
        .imageUrl = read.optionalText("imageUrl"),
        .site = read.optionalText("site"),
        .skillRepo = read.optionalRecord<SkillRepoRef>("skillRepo", repoFromJson),
        .origin = read.optionalText("origin"),
        .agentClient = read.optionalText("agentClient"),
        .expiresAt = read.optionalText("expiresAt"),
        .kept = read.optionalFlag("kept"),
        .readAt = read.optionalText("readAt"),
        .note = read.optionalText("note"),
        .userTags = read.optionalTexts("userTags"),
        .userCollection = read.optionalText("userCollection"),
        .readingMinutes = read.optionalInteger("readingMinutes"),
        .keyPoints = read.optionalTexts("keyPoints"),
        .readingValue = read.optionalInteger("readingValue"),
        .readingReason = read.optionalText("readingReason"),
        .ruleSite = read.optionalText("ruleSite"),
    };
}
