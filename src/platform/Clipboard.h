#pragma once

#include "platform/ClipboardContent.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

// The system's setting for this application's clipboard access.
enum class ClipboardAccess { Default = 0, Ask = 1, AlwaysAllow = 2, AlwaysDeny = 3 };

// Names of the clipboard formats the application reads and writes.
namespace ClipboardFormats {
inline const QString plainText = QStringLiteral("text/plain");
inline const QString html = QStringLiteral("text/html");
inline const QString rtf = QStringLiteral("text/rtf");
inline const QString png = QStringLiteral("image/png");
inline const QString uriList = QStringLiteral("text/uri-list");
// File managers of the GNOME family paste files only from this one.
inline const QString gnomeCopiedFiles = QStringLiteral("x-special/gnome-copied-files");
// Password managers mark their copies with it, holding "secret".
inline const QString passwordManagerHint = QStringLiteral("x-kde-passwordManagerHint");
inline const QByteArray passwordManagerSecret = QByteArrayLiteral("secret");
} // namespace ClipboardFormats

// The clipboard (not the primary selection), with a change counter of our own.
class Clipboard : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Steps once for every change of content, our own writes included.
    virtual qint64 changeCount() const = 0;
    virtual ClipboardAccess accessBehavior() const = 0;

    // The formats on offer, in the owner's order, without the transfer protocol's own
    // targets. Empty when the owner has gone.
    virtual QStringList formats() const = 0;
    // None for a format that is not on offer; the owner is not asked then.
    virtual std::optional<QByteArray> data(const QString &format) const = 0;
    // The plain text, in whichever encoding the owner offers it.
    virtual std::optional<QString> text() const = 0;

    // Replaces the content; the clipboard offers it until someone else takes over.
    virtual void write(const ClipboardContent &content) = 0;

signals:
    // The content changed; changeCount() has already stepped.
    void changed();
};
