/*
 * Reads server answers into typed values. parse turns a body into one JSON value, and JsonFields
 * wraps an object so that each getter fetches a key, checks its JSON type and throws DecodingError
 * with the dotted path of the field that failed. Required getters go through required, which
 * reports a missing key and a null one as different cases. Optional getters treat both as absent
 * but still throw on a wrong type. Paths grow through pathOf for keys and elementPath for list
 * items, e.g. clips[2].contentHash.
 */
#include "api/JsonFields.h"

#include "clips/ExactUtf8.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <limits>

namespace {

// Whether the first byte after JSON white space opens an object or a list.
bool opensContainer(const QByteArray &body)
{
    // Only the first non-space byte matters. An empty or all-space body counts as no container, is
    // wrapped as [], and fails in parse.
    for (const char c : body) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            return c == '{' || c == '[';
    }
    return false;
}

[[noreturn]] void wrongType(const QString &path)
{
    throw DecodingError(DecodingError::Case::WrongType, path);
}

QString asText(const QJsonValue &value, const QString &path)
{
    if (!value.isString())
        wrongType(path);
    return value.toString();
}

bool asFlag(const QJsonValue &value, const QString &path)
{
    if (!value.isBool())
        wrongType(path);
    return value.toBool();
}

qint64 asInteger(const QJsonValue &value, const QString &path)
{
    if (!value.isDouble())
        wrongType(path);
    // A fraction, or a number beyond 64 bits, is no whole number.
    constexpr qint64 notWhole = std::numeric_limits<qint64>::min();
    // toInteger gives the fallback for fractions and out-of-range numbers. Because the fallback is
    // qint64's minimum, a genuine minimum is told apart by its double value; e.g. 2.5 gives
    // notWhole, but its double is 2.5, so it throws.
    const qint64 number = value.toInteger(notWhole);
    if (number == notWhole && value.toDouble() != double(notWhole))
        throw DecodingError(DecodingError::Case::BadValue, path,
                            QStringLiteral("not a whole number"));
    return number;
}

QStringList asTexts(const QJsonValue &value, const QString &path)
{
    if (!value.isArray())
        wrongType(path);
    QStringList texts;
    qsizetype index = 0;
    // Each element must be text, and a bad one is named by its index, e.g. tags[1].
    for (const QJsonValue &element : value.toArray())
        texts.append(asText(element, JsonFields::elementPath(path, index++)));
    return texts;
}

} // namespace

JsonFields::JsonFields(const QJsonValue &value, const QString &path)
    : m_object(value.toObject())
    , m_path(path)
{
    // m_object is already set from toObject(), which gives an empty object for a non-object value;
    // the throw keeps that empty object from being read.
    if (!value.isObject())
        wrongType(path);
}

QJsonValue JsonFields::parse(const QByteArray &body)
{
    // The document parser takes only objects and arrays at the top. Those are parsed from
    // the body itself, without a copy; any other value is wrapped in a list, which lets a
    // single JSON value through and nothing else.
    const bool container = opensContainer(body);
    QJsonParseError error;
    // For example, a body of 42 becomes [42] and yields 42, a body of 1 2 becomes [1 2] and fails
    // to parse, and an empty body becomes [], whose size is not 1.
    const QJsonDocument document = container ? ExactUtf8::parseJson(body, &error)
                                             : ExactUtf8::parseJson("[" + body + "]", &error);
    if (error.error != QJsonParseError::NoError || (!container && document.array().size() != 1))
        throw DecodingError(DecodingError::Case::NotJson, QString(),
                            error.error != QJsonParseError::NoError ? error.errorString()
                                                                    : QString());
    if (!container)
        return document.array().first();
    return document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
}

QString JsonFields::pathOf(const char *key) const
{
    const QString name = QString::fromLatin1(key);
    // For example, key score under path hits[0] gives hits[0].score, and at the top an empty path
    // gives just score.
    return m_path.isEmpty() ? name : m_path + QLatin1Char('.') + name;
}

QString JsonFields::elementPath(const QString &listPath, qsizetype index)
{
    return QStringLiteral("%1[%2]").arg(listPath, QString::number(index));
}

QJsonValue JsonFields::required(const char *key) const
{
    const QJsonValue value = m_object.value(QLatin1String(key));
    if (value.isUndefined())
        throw DecodingError(DecodingError::Case::MissingKey, pathOf(key));
    if (value.isNull())
        throw DecodingError(DecodingError::Case::NullValue, pathOf(key));
    return value;
}

std::optional<QJsonValue> JsonFields::optional(const char *key) const
{
    const QJsonValue value = m_object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return value;
}

QString JsonFields::text(const char *key) const
{
    return asText(required(key), pathOf(key));
}

bool JsonFields::flag(const char *key) const
{
    return asFlag(required(key), pathOf(key));
}

qint64 JsonFields::integer(const char *key) const
{
    return asInteger(required(key), pathOf(key));
}

double JsonFields::number(const char *key) const
{
    const QJsonValue value = required(key);
    // number takes any JSON number, fractions included, unlike integer.
    if (!value.isDouble())
        wrongType(pathOf(key));
    return value.toDouble();
}

QStringList JsonFields::texts(const char *key) const
{
    return asTexts(required(key), pathOf(key));
}

std::optional<QString> JsonFields::optionalText(const char *key) const
{
    const auto value = optional(key);
    return value ? std::optional(asText(*value, pathOf(key))) : std::nullopt;
}

std::optional<bool> JsonFields::optionalFlag(const char *key) const
{
    const auto value = optional(key);
    return value ? std::optional(asFlag(*value, pathOf(key))) : std::nullopt;
}

std::optional<qint64> JsonFields::optionalInteger(const char *key) const
{
    const auto value = optional(key);
    return value ? std::optional(asInteger(*value, pathOf(key))) : std::nullopt;
}

std::optional<QStringList> JsonFields::optionalTexts(const char *key) const
{
    const auto value = optional(key);
    return value ? std::optional(asTexts(*value, pathOf(key))) : std::nullopt;
}
