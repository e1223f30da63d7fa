/*
 * Gives a clip its derived views, in which the user's choices win over the server's, and converts
 * it to and from JSON. toJson writes every required field and each optional only when set, through
 * putOptional overloads that choose a converter by type. fromJson reads every field through a
 * FieldReader, which notes a failure and hands back a default instead of stopping, so the clip is
 * built in one initializer and dropped at the end if any field failed. Neither roomRefusedAt nor
 * cut is written or read here, so both come back empty.
 */
#include "clips/Clip.h"

#include "base/IsoDate.h"

#include <QJsonArray>

#include <cmath>

std::optional<Collection> Clip::shelf() const
{
    // The user's shelf when set, else the server's, which may itself be absent.
    return userCollection ? userCollection : collection;
}

QStringList Clip::displayTags() const
{
    // A userTags that is set but empty still wins and hides the server's tags.
    return userTags ? *userTags : tags;
}

bool Clip::isUnread() const
{
    // Example: a Url clip with userCollection Read is unread while readAt and deletedAt are
    // absent; with userCollection Ideas and collection Read it is not, since shelf() gives Ideas.
    return kind == ClipKind::Url && shelf() == Collection::Read && !readAt && !deletedAt;
}

TextCut Clip::textCounts() const
{
    return cut ? *cut : TextCut::of(text);
}

namespace {

QJsonArray toArray(const QStringList &list)
{
    return QJsonArray::fromStringList(list);
}

// Inserts the key only when the value is set; convert turns the value into something QJsonValue
// accepts.
template<typename T, typename Convert>
void putOptional(QJsonObject &object, const char *key, const std::optional<T> &value,
                 Convert convert)
{
    if (value)
        object.insert(QLatin1String(key), convert(*value));
}

void putOptional(QJsonObject &object, const char *key, const std::optional<QString> &value)
{
    putOptional(object, key, value, [](const QString &text) { return text; });
}

void putOptional(QJsonObject &object, const char *key, const std::optional<QDateTime> &value)
{
    // Dates go out as IsoDate text, the form asDate reads back.
    putOptional(object, key, value, IsoDate::toText);
}

void putOptional(QJsonObject &object, const char *key, const std::optional<QStringList> &value)
{
    putOptional(object, key, value, toArray);
}

void putOptional(QJsonObject &object, const char *key, const std::optional<int> &value)
{
    putOptional(object, key, value, [](int number) { return number; });
}

// Enumerations go out as their raw text, the form asEnum reads back.
template<typename Enum>
void putOptional(QJsonObject &object, const char *key,
                 const std::optional<Enum> &value) requires std::is_enum_v<Enum>
{
    putOptional(object, key, value, [](Enum entry) { return rawText(entry); });
}

// Reads fields one by one and remembers whether any of them failed, so that a
// decode reads as a list of fields and fails as a whole at the end.
class FieldReader
{
public:
    explicit FieldReader(const QJsonObject &object)
        : m_object(object)
    {}

    bool failed() const { return m_failed; }

    QString text(const char *key) { return required(key, &FieldReader::asText); }
    QDateTime date(const char *key) { return required(key, &FieldReader::asDate); }
    bool flag(const char *key) { return required(key, &FieldReader::asFlag); }
    int integer(const char *key) { return required(key, &FieldReader::asInteger); }
    QStringList texts(const char *key) { return required(key, &FieldReader::asTexts); }
    QUuid uuid(const char *key) { return required(key, &FieldReader::asUuid); }

    template<typename Enum> Enum enumeration(const char *key)
    {
        return required(key, &FieldReader::asEnum<Enum>);
    }

    std::optional<QString> optionalText(const char *key)
    {
        return optional(key, &FieldReader::asText);
    }
    std::optional<QDateTime> optionalDate(const char *key)
    {
        return optional(key, &FieldReader::asDate);
    }
    std::optional<int> optionalInteger(const char *key)
    {
        return optional(key, &FieldReader::asInteger);
    }
    std::optional<QStringList> optionalTexts(const char *key)
    {
        return optional(key, &FieldReader::asTexts);
    }
    std::optional<SkillRepoRef> optionalRepo(const char *key)
    {
        return optional(key, &FieldReader::asRepo);
    }

    template<typename Enum> std::optional<Enum> optionalEnumeration(const char *key)
    {
        return optional(key, &FieldReader::asEnum<Enum>);
    }

private:
    template<typename T> using Converter = std::optional<T> (*)(const QJsonValue &);

    // A missing key or a value that does not convert sets the failure flag and gives a default T
    // (0, false, empty text), so the initializer can go on. A JSON null also fails here, since no
    // converter accepts null.
    template<typename T> T required(const char *key, Converter<T> convert)
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        std::optional<T> converted = value.isUndefined() ? std::nullopt : convert(value);
        if (!converted) {
            m_failed = true;
            return T();
        }
        return *converted;
    }

    // An absent or null key gives no value and is no failure; a present value of the wrong type
    // is, for example "title": 5.
    template<typename T> std::optional<T> optional(const char *key, Converter<T> convert)
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (value.isUndefined() || value.isNull())
            return std::nullopt;
        std::optional<T> converted = convert(value);
        if (!converted)
            m_failed = true;
        return converted;
    }

    static std::optional<QString> asText(const QJsonValue &value)
    {
        return value.isString() ? std::optional(value.toString()) : std::nullopt;
    }

    static std::optional<QDateTime> asDate(const QJsonValue &value)
    {
        return value.isString() ? IsoDate::fromText(value.toString()) : std::nullopt;
    }

    static std::optional<bool> asFlag(const QJsonValue &value)
    {
        return value.isBool() ? std::optional(value.toBool()) : std::nullopt;
    }

    static std::optional<int> asInteger(const QJsonValue &value)
    {
        // A value that is not a number gives NaN here, and isDouble rules it out first. Example:
        // 3.0 gives 3, while 3.5 and 3e10 are refused.
        const double number = value.toDouble(NAN);
        if (!value.isDouble() || std::trunc(number) != number || std::abs(number) > INT_MAX)
            return std::nullopt;
        return int(number);
    }

    static std::optional<QStringList> asTexts(const QJsonValue &value)
    {
        if (!value.isArray())
            return std::nullopt;
        QStringList list;
        for (const QJsonValue &entry : value.toArray()) {
            if (!entry.isString())
                return std::nullopt;
            list.append(entry.toString());
        }
        return list;
    }

    static std::optional<QUuid> asUuid(const QJsonValue &value)
    {
        // A value that is not a string gives empty text, which parses to the null UUID; the null
        // UUID is refused, so both cases fail.
        const QUuid uuid = QUuid::fromString(value.toString());
        return uuid.isNull() ? std::nullopt : std::optional(uuid);
    }

    static std::optional<SkillRepoRef> asRepo(const QJsonValue &value)
    {
        // A non-object gives an empty object here, so both inner reads fail. The inner failure
        // reaches the outer reader only through the empty result, which optional() then flags.
        FieldReader inner(value.toObject());
        SkillRepoRef ref{inner.text("owner"), inner.text("repo")};
        return value.isObject() && !inner.failed() ? std::optional(ref) : std::nullopt;
    }

    template<typename Enum> static std::optional<Enum> asEnum(const QJsonValue &value)
    {
        return value.isString() ? fromRawText<Enum>(value.toString()) : std::nullopt;
    }

    QJsonObject m_object;
    bool m_failed = false;
};

} // namespace

QJsonObject Clip::toJson() const
{
    // The id is written in upper case without braces; these keys are always present.
    QJsonObject object{
        {QStringLiteral("id"), id.toString(QUuid::WithoutBraces).toUpper()},
        {QStringLiteral("createdAt"), IsoDate::toText(createdAt)},
        {QStringLiteral("updatedAt"), IsoDate::toText(updatedAt)},
        {QStringLiteral("kind"), rawText(kind)},
        {QStringLiteral("text"), text},
        {QStringLiteral("contentHash"), contentHash},
        {QStringLiteral("aiState"), rawText(aiState)},
        {QStringLiteral("tags"), toArray(tags)},
        {QStringLiteral("pinned"), pinned},
        {QStringLiteral("copyCount"), copyCount},
        {QStringLiteral("origin"), rawText(origin)},
        {QStringLiteral("kept"), kept},
    };
    putOptional(object, "deletedAt", deletedAt);
    putOptional(object, "sourceApp", sourceApp);
    putOptional(object, "sourceURL", sourceURL);
    putOptional(object, "sensitive", sensitive);
    putOptional(object, "tier", tier);
    putOptional(object, "collection", collection);
    putOptional(object, "title", title);
    putOptional(object, "summary", summary);
    putOptional(object, "imageURL", imageURL);
    putOptional(object, "site", site);
    // Written as a nested object with owner and repo, the shape asRepo reads.
    putOptional(object, "skillRepo", skillRepo, [](const SkillRepoRef &ref) {
        return QJsonObject{{QStringLiteral("owner"), ref.owner},
                           {QStringLiteral("repo"), ref.repo}};
    });
    putOptional(object, "agentClient", agentClient);
    putOptional(object, "expiresAt", expiresAt);
    putOptional(object, "readAt", readAt);
    putOptional(object, "note", note);
    putOptional(object, "userTags", userTags);
    putOptional(object, "userCollection", userCollection);
    putOptional(object, "readingMinutes", readingMinutes);
    putOptional(object, "keyPoints", keyPoints);
    putOptional(object, "readingValue", readingValue);
    putOptional(object, "readingReason", readingReason);
    putOptional(object, "ruleSite", ruleSite);
    return object;
}

std::optional<Clip> Clip::fromJson(const QJsonObject &object)
{
    FieldReader read(object);
    // Designated initializers run in declaration order, and every field is read even after an
    // earlier one has failed.
    Clip clip{
        .id = read.uuid("id"),
        .createdAt = read.date("createdAt"),
        .updatedAt = read.date("updatedAt"),
        .deletedAt = read.optionalDate("deletedAt"),
        .kind = read.enumeration<ClipKind>("kind"),
        .text = read.text("text"),
        .contentHash = read.text("contentHash"),
        .sourceApp = read.optionalText("sourceApp"),
        .sourceURL = read.optionalText("sourceURL"),
        .sensitive = read.optionalEnumeration<SensitiveReason>("sensitive"),
        .aiState = read.enumeration<AIState>("aiState"),
        .tier = read.optionalEnumeration<Tier>("tier"),
        .collection = read.optionalEnumeration<Collection>("collection"),
        .tags = read.texts("tags"),
        .title = read.optionalText("title"),
        .summary = read.optionalText("summary"),
        .imageURL = read.optionalText("imageURL"),
        .site = read.optionalText("site"),
        .skillRepo = read.optionalRepo("skillRepo"),
        .pinned = read.flag("pinned"),
        .copyCount = read.integer("copyCount"),
        .origin = read.enumeration<ClipOrigin>("origin"),
        .agentClient = read.optionalText("agentClient"),
        .expiresAt = read.optionalDate("expiresAt"),
        .kept = read.flag("kept"),
        .readAt = read.optionalDate("readAt"),
        .note = read.optionalText("note"),
        .userTags = read.optionalTexts("userTags"),
        .userCollection = read.optionalEnumeration<Collection>("userCollection"),
        .readingMinutes = read.optionalInteger("readingMinutes"),
        .keyPoints = read.optionalTexts("keyPoints"),
        .readingValue = read.optionalInteger("readingValue"),
        .readingReason = read.optionalText("readingReason"),
        .ruleSite = read.optionalText("ruleSite"),
    };
    // One bad field rejects the whole clip.
    if (read.failed())
        return std::nullopt;
    return clip;
}
