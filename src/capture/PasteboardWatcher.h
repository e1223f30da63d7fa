#pragma once

#include "base/Clock.h"
#include "clips/CopyEvent.h"
#include "platform/Clipboard.h"

#include <QDateTime>
#include <QHash>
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
    // From this size on, what a read found is turned into a copy event on the thread pool.
    static constexpr qsizetype largeReadBytes = 1'000'000;

    // The identifier of the application in front at the moment of a read.
    using FrontmostApp = std::function<std::optional<QString>()>;
    // True when the copies of the application in front must be dropped.
    using ShouldIgnore = std::function<bool(const std::optional<QString> &)>;

    // Whatever the clipboard holds now is never captured.
    PasteboardWatcher(Clipboard &clipboard, FrontmostApp frontmostApp,
                      Clock &clock = SystemClock::shared(), QObject *parent = nullptr);

    // Consulted afresh at every read.
    void setShouldIgnore(ShouldIgnore shouldIgnore);

    // Starts delivering copied(): each change the clipboard announces is read at once, beside
    // the reads still under way, so that the content is read while its owner still offers it
    // and quick successive copies each count however long an earlier one takes. The
    // clipboard announces every change, so nothing wakes the watcher in between.
    void start();
    // Stops the delivery and sends finished(). Idempotent.
    void stop();
    bool isStarted() const { return m_started; }
    // A change taken is still being read, or what it found turned into a copy event.
    bool isReading() const { return !m_reads.isEmpty(); }

    ClipboardAccess accessBehavior() const { return m_clipboard.accessBehavior(); }

    static void write(Clipboard &clipboard, const QString &text,
                      const std::optional<RichText> &rich, bool secret = false);
    // Does nothing at all, and gives false, when the file cannot be read as an image.
    static bool writeImage(Clipboard &clipboard, const QString &path, bool secret = false);
    static void writeFiles(Clipboard &clipboard, const QStringList &paths, bool secret = false);

signals:
    void copied(const CopyEvent &event);
    void finished();

private:
    // What is known of a change as it is taken: its source, and the time of the copy, which
    // keeps copies in the order they were made whichever read ends first.
    struct Taken
    {
        std::optional<QString> sourceApp;
        QDateTime at;
    };

    void take(qint64 change);
    void readDone(qint64 change, const std::optional<ClipboardSnapshot> &content);
    void deliver(qint64 change, const std::optional<CopyEvent> &event);
    // The clock's time, after that of the copy before even within one tick of the clock.
    QDateTime copyTime();
    // Every format the read of a copy offering the types needs, in the order of reading.
    static QStringList wantedFormats(const QStringList &types);
    static std::optional<QString> imageFormat(const QStringList &types);
    static std::optional<CopyEvent> eventFrom(const ClipboardSnapshot &content, const Taken &taken);
    static std::optional<QStringList> filePaths(const ClipboardSnapshot &content);
    static std::optional<CopyEvent> imageEvent(CopyEvent event, const ClipboardSnapshot &content);

    Clipboard &m_clipboard;
    FrontmostApp m_frontmostApp;
    Clock &m_clock;
    ShouldIgnore m_shouldIgnore = [](const std::optional<QString> &) { return false; };
    qint64 m_lastChangeCount;
    QHash<qint64, Taken> m_reads;
    std::optional<QDateTime> m_lastCopyAt;
    bool m_started = false;
};
