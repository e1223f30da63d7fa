#pragma once

#include "platform/ClipboardContent.h"
#include "platform/ClipboardSnapshot.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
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
// Marks the copies this program puts back, so that capture leaves them out.
inline const QString selfMarker = QStringLiteral("app.clip.self");
} // namespace ClipboardFormats

// The clipboard (not the primary selection), with a change counter of our own.
class Clipboard : public QObject
{
    Q_OBJECT

public:
    // Picks, from the formats on offer, those whose data a read needs.
    using FormatChooser = std::function<QStringList(const QStringList &formats)>;

    using QObject::QObject;

    // Steps once for every change of owner, our own writes included.
    virtual qint64 changeCount() const = 0;
    virtual ClipboardAccess accessBehavior() const = 0;

    // Asks for the formats on offer, then for the data of those chosen, in one pass. None
    // when there is nothing to read: the clipboard holds one of our own marked copies, or its
    // owner changed during the read (that change is announced in turn). An unmarked copy of
    // ours, written as any program would write it or copied in a text field of ours, reads as
    // any copy.
    virtual std::optional<ClipboardSnapshot> read(const FormatChooser &choose) = 0;

    // Replaces the content; the clipboard offers it until someone else takes over.
    virtual void write(const ClipboardContent &content) = 0;
    // Offers the content of our latest write as the primary selection too, for the programs
    // that paste that one. False when another program has taken the clipboard since.
    virtual bool offerAsPrimarySelection() = 0;

signals:
    // The content changed; changeCount() has already stepped. Sent for every change, so
    // that readers need no timer of their own.
    void changed();
    // accessBehavior() has become another.
    void accessChanged();
};
