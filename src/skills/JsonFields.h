#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace JsonFields {

// The text at key; absent when the key is missing or holds anything but a string.
inline std::optional<QString> stringAt(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

} // namespace JsonFields
