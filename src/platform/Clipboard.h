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
    // Picks, from the formats on offer, those whose data a read needs. Called on the thread
    // that reads, so it must touch nothing another thread changes.
    using FormatChooser = std::function<QStringList(const QStringList &formats)>;

    using QObject::QObject;

    // Steps once for every change of owner, our own writes included.
    virtual qint64 changeCount() const = 0;
    virtual ClipboardAccess accessBehavior() const = 0;

    // Starts reading what the given change of owner offers: its formats, then the data of
    // those chosen. Returns at once, and readDone() answers every call once, so a slow or
    // large copy holds up neither the caller nor the reads of the copies after it. A copy
    // whose owner was replaced before it could be asked, went away or fell silent during
    // the read reads as none; so does one whose owner may have answered with a later copy.
    virtual void read(qint64 change, const FormatChooser &choose) = 0;

    // Replaces the content; the clipboard offers it until someone else takes over.
    virtual void write(const ClipboardContent &content) = 0;
    // Offers the content of our latest write as the primary selection too, for the programs
    // that paste that one. False when another program has taken the clipboard since.
    virtual bool offerAsPrimarySelection() = 0;

signals:
    // The owner changed; changeCount() has already stepped to the change given. Sent for
    // every change, in order, so that readers need no timer of their own.
    void changed(qint64 change);
    // What the read of a change found: none when there was nothing to read.
    void readDone(qint64 change, const std::optional<ClipboardSnapshot> &snapshot);
    // accessBehavior() has become another.
    void accessChanged();
};
