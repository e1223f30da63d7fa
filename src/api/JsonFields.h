#pragma once

#include "api/DecodingError.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Strict reading of one JSON object of a server answer. A required key that is missing or
// null, and any value of the wrong JSON type, throw DecodingError naming the value's path;
// an optional key that is missing or null reads as absent; keys not asked for are ignored.
class JsonFields
{
public:
    // A record decoder: the value and its path, for the errors.
    template<typename T> using Decode = T (*)(const QJsonValue &value, const QString &path);

    // Throws WrongType unless the value is an object.
    JsonFields(const QJsonValue &value, const QString &path);

    // The one JSON value of a body, of any type. Throws NotJson for anything else,
    // an empty body included.
    static QJsonValue parse(const QByteArray &body);

    QString text(const char *key) const;
    bool flag(const char *key) const;
    qint64 integer(const char *key) const;
    double number(const char *key) const;
    QStringList texts(const char *key) const;

    std::optional<QString> optionalText(const char *key) const;
    std::optional<bool> optionalFlag(const char *key) const;
    std::optional<qint64> optionalInteger(const char *key) const;
    std::optional<QStringList> optionalTexts(const char *key) const;

    template<typename T> T record(const char *key, Decode<T> decode) const
    {
        return decode(required(key), pathOf(key));
    }

    template<typename T> std::optional<T> optionalRecord(const char *key, Decode<T> decode) const
    {
        const std::optional<QJsonValue> value = optional(key);
        return value ? std::optional<T>(decode(*value, pathOf(key))) : std::nullopt;
    }

    template<typename T> QList<T> list(const char *key, Decode<T> decode) const
    {
        const QString path = pathOf(key);
        const QJsonValue value = required(key);
        if (!value.isArray())
            throw DecodingError(DecodingError::Case::WrongType, path);
        QList<T> items;
        qsizetype index = 0;
        for (const QJsonValue &element : value.toArray())
            items.append(decode(element, elementPath(path, index++)));
        return items;
    }

    QString pathOf(const char *key) const;
    static QString elementPath(const QString &listPath, qsizetype index);

private:
    QJsonValue required(const char *key) const;
    std::optional<QJsonValue> optional(const char *key) const;

    QJsonObject m_object;
    QString m_path;
};
