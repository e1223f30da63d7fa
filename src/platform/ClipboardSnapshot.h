#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// One read of the clipboard: what its owner offered, and the data of the formats asked for.
struct ClipboardSnapshot
{
    // The formats on offer, in the owner's order, without the transfer protocol's own
    // targets. Empty when the owner has gone.
    QStringList formats;
    // The data the owner gave for each format asked for; plain text as UTF-8, whatever
    // encoding it came in.
    QHash<QString, QByteArray> data;

    // None for a format that was not given.
    std::optional<QByteArray> value(const QString &format) const
    {
        const auto found = data.constFind(format);
        return found == data.constEnd() ? std::nullopt : std::optional(*found);
    }
};
