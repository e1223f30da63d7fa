#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// Tells copies apart: every read of one copy carries the same stamp.
struct CopyStamp
{
    // When the owner took the clipboard.
    quint32 time = 0;
    // The change of owner the read was made under, when the time is only the one the
    // change was announced with: copies made within one millisecond share that time.
    std::optional<qint64> change;

    friend bool operator==(const CopyStamp &, const CopyStamp &) = default;
};

// One read of the clipboard: what its owner offered, and the data of the formats asked for.
struct ClipboardSnapshot
{
    // The formats on offer, in the owner's order, without the transfer protocol's own
    // targets. Empty when the owner has gone.
    QStringList formats;
    // The data the owner gave for each format asked for; plain text as UTF-8, whatever
    // encoding it came in.
    QHash<QString, QByteArray> data;
    CopyStamp stamp;

    // None for a format that was not given.
    std::optional<QByteArray> value(const QString &format) const
    {
        const auto found = data.constFind(format);
        return found == data.constEnd() ? std::nullopt : std::optional(*found);
    }
};
