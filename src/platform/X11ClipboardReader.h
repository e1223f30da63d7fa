#pragma once

#include "platform/Clipboard.h"
#include "platform/X11AtomNames.h"
#include "platform/X11SelectionRead.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <memory>
#include <optional>
#include <utility>
#include <vector>
#include <xcb/xcb.h>

// Watches and reads the X11 clipboard on a connection and a thread of its own, so that
// neither the application nor the reads of later copies wait on a slow or large copy. The
// server announces every change of owner (XFixes); each change asked for is read at once,
// beside the reads still under way, and each read's answer goes to the change it was made
// for. An owner's window is watched, so that a read whose owner has gone ends at once.
class X11ClipboardReader final : public QObject
{
    Q_OBJECT

public:
    // Reads side by side at most, the oldest giving way; and what they may hold together.
    static constexpr std::size_t maximumReads = 64;
    static constexpr qsizetype maximumBytesHeld = 2 * X11SelectionRead::maximumTransferBytes;
    // How long the events may keep the thread before it takes the reads asked for meanwhile.
    static constexpr int turnMs = 2;

    // Made on any thread; none when the display cannot be reached or lacks XFixes.
    static std::unique_ptr<X11ClipboardReader> open();
    ~X11ClipboardReader() override;

    // On the thread the reader has been moved to: starts watching.
    void begin();
    // Any thread: the read starts on the reader's thread as soon as the slice of a transfer
    // under way there has been taken. A change not the latest then reads as none: its owner
    // can no longer be asked.
    void read(qint64 change, const Clipboard::FormatChooser &choose);

signals:
    void changed(qint64 change);
    void readDone(qint64 change, const std::optional<ClipboardSnapshot> &snapshot);

private:
    explicit X11ClipboardReader(xcb_connection_t *connection);
    bool setUp();
    void pump();
    void startAsked();
    void start(qint64 change, const Clipboard::FormatChooser &choose);
    void handle(const xcb_generic_event_t &event);
    void noticed(const xcb_generic_event_t &event);
    void settle();
    void makeRoom();
    void giveUpSilent();
    void armSilence();
    void lose();

    xcb_connection_t *m_connection;
    X11AtomNames m_atoms;
    xcb_window_t m_window = XCB_WINDOW_NONE;
    uint8_t m_firstXFixesEvent = 0;
    qsizetype m_bytesLeft = maximumBytesHeld;
    X11SelectionRead::Context m_context;
    X11SelectionRead::Owner m_latest;
    std::vector<std::unique_ptr<X11SelectionRead>> m_reads;
    std::unique_ptr<QSocketNotifier> m_notifier;
    bool m_watching = false;
    QTimer m_silence;
    QMutex m_askedLock;
    QList<std::pair<qint64, Clipboard::FormatChooser>> m_asked;
};
