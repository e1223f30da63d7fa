#pragma once

#include "base/Clock.h"
#include "clips/CopyEvent.h"
#include "platform/Clipboard.h"

#include <QDateTime>
#include <QObject>

#include <functional>
#include <optional>

// Turns changes of the clipboard into copy events, and writes clips back to it.
// Every write carries the application's own marker, and a clipboard that carries it
// is never read, so what the application puts back never returns as a copy.
class PasteboardWatcher : public QObject
{
    Q_OBJECT

public:
    static inline const QString &selfMarker = ClipboardFormats::selfMarker;
    static inline const QString chromiumSourceURL = QStringLiteral("chromium/x-source-url");
    static constexpr qsizetype maxImageBytes = 12'000'000;

    // The identifier of the application in front at the moment of a read.
    using FrontmostApp = std::function<std::optional<QString>()>;
    // True when the copies of the application in front must be dropped.
    using ShouldIgnore = std::function<bool(const std::optional<QString> &)>;

    // Whatever the clipboard holds now is never captured.
    PasteboardWatcher(Clipboard &clipboard, FrontmostApp frontmostApp,
                      Clock &clock = SystemClock::shared(), QObject *parent = nullptr);

    // Consulted afresh at every read.
    void setShouldIgnore(ShouldIgnore shouldIgnore);

    // Starts delivering copied(): a poll at once whenever the clipboard announces a change,
    // so that the content is read while its owner still offers it and quick successive
    // copies each count. The clipboard announces every change, so nothing wakes the watcher
    // in between.
    void start();
    // Stops the delivery and sends finished(). Idempotent.
    void stop();
    bool isStarted() const { return m_started; }

    ClipboardAccess accessBehavior() const { return m_clipboard.accessBehavior(); }

    // One polling step: a change is consumed whether or not it yields an event. A read that
    // finds the owner of the read before it has found the same copy again and yields nothing.
    void poll();
    // One read, regardless of the change count and the access setting.
    std::optional<CopyEvent> read();

    static void write(Clipboard &clipboard, const QString &text,
                      const std::optional<RichText> &rich, bool secret = false);
    // Does nothing at all, and gives false, when the file cannot be read as an image.
    static bool writeImage(Clipboard &clipboard, const QString &path, bool secret = false);
    static void writeFiles(Clipboard &clipboard, const QStringList &paths, bool secret = false);

signals:
    void copied(const CopyEvent &event);
    void finished();

private:
    // The clipboard's content, unless the application in front is ignored.
    std::optional<ClipboardSnapshot> readUnlessIgnored(std::optional<QString> &sourceApp);
    // Every format the read of a copy offering the types needs, in the order of reading.
    static QStringList wantedFormats(const QStringList &types);
    static std::optional<QString> imageFormat(const QStringList &types);
    std::optional<CopyEvent> eventFrom(const ClipboardSnapshot &content,
                                       const std::optional<QString> &sourceApp) const;
    static std::optional<QStringList> filePaths(const ClipboardSnapshot &content);
    static std::optional<CopyEvent> imageEvent(CopyEvent event, const ClipboardSnapshot &content);

    Clipboard &m_clipboard;
    FrontmostApp m_frontmostApp;
    Clock &m_clock;
    ShouldIgnore m_shouldIgnore = [](const std::optional<QString> &) { return false; };
    qint64 m_lastChangeCount;
    std::optional<CopyStamp> m_lastStamp;
    bool m_started = false;
};
