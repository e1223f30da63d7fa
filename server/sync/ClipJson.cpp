/*
 * Turns clips into their wire JSON and back. readPushed hands an element to readFields, where
 * FieldReader checks each key's type and throws BadField at the first problem; readPushed catches
 * that and makes its reason the refusal, keeping the received identifier either way. write builds
 * a pull's object from a stored clip: the required keys always, and optional ones only when they
 * hold a value. fitsIn measures write's compact output by writing the clip without its text and
 * then adding the text's escaped size.
 */
#include "server/sync/ClipJson.h"

#include "base/IsoDate.h"
#include "clips/ClipEnums.h"
#include "clips/ExactUtf8.h"
#include "server/core/HttpReply.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cmath>

namespace ClipJson {

namespace {

// The most bytes of JSON one character of text takes: a control character's escape.
constexpr qsizetype maxJsonBytesPerChar = 6;
// A text is measured in slices of this many UTF-16 units.
constexpr qsizetype measuredSliceUnits = 4 * 1024;

// Compact form, without indentation or newlines: the form fitsIn's byte limit is judged against.
qsizetype compactSize(const QJsonDocument &document)
{
    return document.toJson(QJsonDocument::Compact).size();
}

// A field that cannot be taken; its text becomes the refusal reason.
struct BadField
{
    QString reason;
};

// Reads typed fields from a record that keeps string values as raw bytes in texts and every other
// JSON value in others. Required getters throw BadField when a key is absent or holds another
// type. Optional getters give nothing only for an absent or null key.
class FieldReader
{
public:
    explicit FieldReader(const JsonReader::Record &record)
        : m_record(record)
    {}

    QString text(const char *key) const
    {
        if (const QByteArray *text = found(key))
            return ExactUtf8::decode(*text);
        throw BadField{missingOrWrong(key)};
    }

    std::optional<QString> optionalText(const char *key) const
    {
        if (const QByteArray *text = found(key))
            return ExactUtf8::decode(*text);
        // A key that is present but not a string, such as a number, is refused rather than treated
        // as absent.
        if (absent(key))
            return std::nullopt;
        throw BadField{wrongType(key)};
    }

    qint64 date(const char *key) const
    {
        // A missing or non-string value fails inside text() with that reason, before any date
        // parsing happens.
        const std::optional<QDateTime> date = IsoDate::fromText(text(key));
        if (!date)
            throw BadField{QStringLiteral("\"%1\" is not a date with a zone").arg(key)};
        return date->toMSecsSinceEpoch();
    }

    std::optional<qint64> optionalDate(const char *key) const
    {
        const std::optional<QString> text = optionalText(key);
        if (!text)
            return std::nullopt;
        const std::optional<QDateTime> date = IsoDate::fromText(*text);
        if (!date)
            throw BadField{QStringLiteral("\"%1\" is not a date with a zone").arg(key)};
        return date->toMSecsSinceEpoch();
    }

    bool flag(const char *key) const
    {
        const QJsonValue value = other(key);
        if (!value.isBool())
            throw BadField{missingOrWrong(key)};
        return value.toBool();
    }

    std::optional<bool> optionalFlag(const char *key) const
    {
        // null counts as absent, so "kept": null leaves kept unset instead of being refused.
        if (absent(key))
            return std::nullopt;
        const QJsonValue value = other(key);
        if (!value.isBool())
            throw BadField{wrongType(key)};
        return value.toBool();
    }

    qint64 wholeNumber(const char *key) const
    {
        const QJsonValue value = other(key);
        // JSON numbers arrive as doubles; only integral values within 2^53 are exact.
        constexpr double exactLimit = 9007199254740992.0;
        if (!value.isDouble())
            throw BadField{missingOrWrong(key)};
        const double number = value.toDouble();
        // Example: 3.0 passes as 3, 2.5 fails the trunc test, and 1e16 fails the limit even though
        // it is whole.
        if (std::trunc(number) != number || std::fabs(number) > exactLimit)
            throw BadField{QStringLiteral("\"%1\" is not a whole number").arg(key)};
        return qint64(number);
    }

    std::optional<QStringList> optionalTextList(const char *key) const
    {
        if (absent(key))
            return std::nullopt;
        const QJsonValue value = other(key);
        if (!value.isArray())
            throw BadField{wrongType(key)};
        QStringList list;
        // Each element must be a string; a single number in the array refuses the whole field, and
        // no partial list is kept.
        for (const QJsonValue &element : value.toArray()) {
            if (!element.isString())
                throw BadField{wrongType(key)};
            list.append(element.toString());
        }
        return list;
    }

private:
    const QByteArray *found(const char *key) const
    {
        // texts is keyed by QString, hence the conversion from the Latin-1 key.
        const auto text = m_record.texts.constFind(QString::fromLatin1(key));
        return text == m_record.texts.cend() ? nullptr : &*text;
    }

    QJsonValue other(const char *key) const { return m_record.others.value(QLatin1String(key)); }

    bool absent(const char *key) const
    {
        const QJsonValue value = other(key);
        // A key that holds a string is never absent; otherwise a key is absent when others lacks
        // it or holds null.
        return !found(key) && (value.isUndefined() || value.isNull());
    }

    static QString wrongType(const char *key)
    {
        return QStringLiteral("\"%1\" has the wrong type").arg(key);
    }

    QString missingOrWrong(const char *key) const
    {
        // Separates "missing" from "wrong type" for required fields, so a required key set to null
        // reads as missing.
        return absent(key) ? QStringLiteral("\"%1\" is missing").arg(key) : wrongType(key);
    }

    const JsonReader::Record &m_record;
};

// Fields are read in this order, so a refusal names the first bad one. The server's own keys
// (version, aiState, tags and the filing) are never looked up here.
PushedClip readFields(const JsonReader::Record &record)
{
    const FieldReader read(record);
    PushedClip clip;
    const QString id = read.text("id");
    if (!HttpReply::isUuidText(id))
        throw BadField{QStringLiteral("\"id\" is not a UUID")};
    // Lower-cased, so upper- and lower-case spellings of one UUID name the same clip; receivedId
    // keeps the text as it was sent.
    clip.id = id.toLower();
    clip.createdAt = read.date("createdAt");
    clip.updatedAt = read.date("updatedAt");
    clip.deletedAt = read.optionalDate("deletedAt");
    clip.kind = read.text("kind");
    // kind stays as text but must name a ClipKind; when fromRawText finds none, the clip is
    // refused.
    if (!fromRawText<ClipKind>(clip.kind))
        throw BadField{QStringLiteral("\"kind\" names no kind")};
    clip.text = read.text("text");
    clip.contentHash = read.text("contentHash");
    clip.sourceApp = read.optionalText("sourceApp");
    clip.sourceUrl = read.optionalText("sourceUrl");
    clip.pinned = read.flag("pinned");
    clip.copyCount = read.wholeNumber("copyCount");
    clip.kept = read.optionalFlag("kept");
    clip.readAt = read.optionalDate("readAt");
    clip.note = read.optionalText("note");
    clip.userTags = read.optionalTextList("userTags");
    clip.userCollection = read.optionalText("userCollection");
    // Checked only when present; an absent userCollection is allowed.
    if (clip.userCollection && !fromRawText<Collection>(*clip.userCollection))
        throw BadField{QStringLiteral("\"userCollection\" names no shelf")};
    clip.origin = read.optionalText("origin");
    if (clip.origin && !fromRawText<ClipOrigin>(*clip.origin))
        throw BadField{QStringLiteral("\"origin\" names no origin")};
    clip.agentClient = read.optionalText("agentClient");
    clip.expiresAt = read.optionalDate("expiresAt");
    return clip;
}

// Each put helper adds its key only when the optional holds a value, so an unset field is left out
// rather than written as null.
void putText(QJsonObject &object, const char *key, const std::optional<QString> &value)
{
    if (value)
        object.insert(QLatin1String(key), *value);
}

void putDate(QJsonObject &object, const char *key, const std::optional<qint64> &value)
{
    if (value)
        object.insert(QLatin1String(key), dateText(*value));
}

void putNumber(QJsonObject &object, const char *key, const std::optional<qint64> &value)
{
    if (value)
        object.insert(QLatin1String(key), QJsonValue(*value));
}

void putList(QJsonObject &object, const char *key, const std::optional<QStringList> &value)
{
    if (value)
        object.insert(QLatin1String(key), QJsonArray::fromStringList(*value));
}

// Reads the raw id bytes without a type check. A record whose id is not a string has no entry in
// texts, and value() then gives an empty byte array.
QString receivedIdOf(const Element &element)
{
    return element ? ExactUtf8::decode(element->texts.value(QStringLiteral("id"))) : QString();
}

} // namespace

Received refused(const Element &element, const QString &reason)
{
    return {receivedIdOf(element), std::nullopt, reason};
}

Received readPushed(const Element &element)
{
    if (!element)
        return {QString(), std::nullopt, QStringLiteral("not an object")};
    const QString receivedId = receivedIdOf(element);
    try {
        // receivedId is taken before the fields are read, so a refused clip still reports its id
        // as sent.
        return {receivedId, readFields(*element), QString()};
    } catch (const BadField &bad) {
        return {receivedId, std::nullopt, bad.reason};
    }
}

QJsonObject write(const ServerClip &clip)
{
    const PushedClip &pushed = clip.pushed;
    const Filing &filing = clip.filing;
    // Keys that are always present; "version" carries the clip's seq.
    QJsonObject object{
        {QStringLiteral("id"), pushed.id},
        {QStringLiteral("createdAt"), dateText(pushed.createdAt)},
        {QStringLiteral("updatedAt"), dateText(pushed.updatedAt)},
        {QStringLiteral("kind"), pushed.kind},
        {QStringLiteral("text"), pushed.text},
        {QStringLiteral("contentHash"), pushed.contentHash},
        {QStringLiteral("pinned"), pushed.pinned},
        {QStringLiteral("copyCount"), QJsonValue(pushed.copyCount)},
        {QStringLiteral("version"), QJsonValue(clip.seq)},
        {QStringLiteral("aiState"), filing.aiState},
        {QStringLiteral("tags"), QJsonArray::fromStringList(filing.tags)},
    };
    putDate(object, "deletedAt", pushed.deletedAt);
    putText(object, "sourceApp", pushed.sourceApp);
    putText(object, "sourceUrl", pushed.sourceUrl);
    // kept is an optional bool, which none of the put helpers takes.
    if (pushed.kept)
        object.insert(QStringLiteral("kept"), *pushed.kept);
    putDate(object, "readAt", pushed.readAt);
    putText(object, "note", pushed.note);
    putList(object, "userTags", pushed.userTags);
    putText(object, "userCollection", pushed.userCollection);
    putText(object, "origin", pushed.origin);
    putText(object, "agentClient", pushed.agentClient);
    putDate(object, "expiresAt", pushed.expiresAt);
    putText(object, "tier", filing.tier);
    putText(object, "collection", filing.collection);
    putText(object, "title", filing.title);
    putText(object, "summary", filing.summary);
    putText(object, "imageUrl", clip.imageUrl);
    putText(object, "site", filing.site);
    // The repository goes out as a nested object holding owner and repo.
    if (filing.skillRepo) {
        object.insert(QStringLiteral("skillRepo"),
                      QJsonObject{{QStringLiteral("owner"), filing.skillRepo->owner},
                                  {QStringLiteral("repo"), filing.skillRepo->repo}});
    }
    putNumber(object, "readingMinutes", filing.readingMinutes);
    putList(object, "keyPoints", filing.keyPoints);
    putNumber(object, "readingValue", filing.readingValue);
    putText(object, "readingReason", filing.readingReason);
    putText(object, "ruleSite", filing.ruleSite);
    return object;
}

// Most texts fit even at the most bytes a character can take, which spares writing them out.
// The others are written slice by slice, each slice keeping a surrogate pair whole: JSON
// escapes each character on its own, so the slices add up to the whole text.
bool fitsIn(const ServerClip &clip, qsizetype bytes)
{
    const QString &text = clip.pushed.text;
    // A copy with empty text gives the size of every other field, the text's two quotes included.
    ServerClip textless = clip;
    textless.pushed.text.clear();
    qsizetype size = compactSize(QJsonDocument(write(textless)));
    // Fast accept. Example: a 1,000-unit text whose other fields take 2,000 bytes fits a
    // 10,000-byte limit, since 2,000 + 6 × 1,000 = 8,000.
    if (size + maxJsonBytesPerChar * text.size() <= bytes)
        return true;
    // The compact size of an array holding one empty string; subtracting it from each slice's
    // array size leaves only that slice's escaped characters.
    const qsizetype emptyText = compactSize(QJsonDocument(QJsonArray{QString()}));
    // Stops early once size passes bytes, because further slices can only add to it.
    for (qsizetype from = 0; from < text.size() && size <= bytes;) {
        qsizetype to = std::min(text.size(), from + measuredSliceUnits);
        // When a slice would end on a high surrogate, it ends one unit earlier, so both halves are
        // measured together in the next slice.
        if (to < text.size() && text[to - 1].isHighSurrogate())
            --to;
        size += compactSize(QJsonDocument(QJsonArray{text.sliced(from, to - from)})) - emptyText;
        from = to;
    }
    return size <= bytes;
}

QString dateText(qint64 millisecondsSinceEpoch)
{
    // The milliseconds are read in UTC, so the text does not depend on the server's own time zone.
    return IsoDate::toText(QDateTime::fromMSecsSinceEpoch(millisecondsSinceEpoch, Qt::UTC));
}

} // namespace ClipJson
