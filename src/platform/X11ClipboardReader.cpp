/*
 * Watches the CLIPBOARD selection's owner over a private X connection and reads its content on
 * request. setUp asks XFixes for owner-change notices on a hidden window and records the current
 * owner; begin ties the connection's socket to pump, which drains events, moves each
 * X11SelectionRead forward and reports finished ones through readDone. Requests from read pass
 * through a locked queue and a queued call, so they start on this object's thread. A single-shot
 * timer abandons reads whose owner stays silent, and a broken connection ends them all.
 */
#include "platform/X11ClipboardReader.h"

#include "platform/PlatformLog.h"
#include "platform/X11Reply.h"

#include <QDeadlineTimer>

#include <algorithm>
#include <cstdlib>
#include <xcb/xfixes.h>

std::unique_ptr<X11ClipboardReader> X11ClipboardReader::open()
{
    // xcb_connect returns an error connection rather than null on failure, and that still has to
    // be disconnected.
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        qCWarning(platformLog, "The clipboard cannot be watched: no X display");
        return nullptr;
    }
    std::unique_ptr<X11ClipboardReader> reader(new X11ClipboardReader(connection));
    // The reader's destructor disconnects the connection on this path.
    if (!reader->setUp()) {
        qCWarning(platformLog, "The clipboard cannot be watched: the display lacks XFixes");
        return nullptr;
    }
    return reader;
}

X11ClipboardReader::X11ClipboardReader(xcb_connection_t *connection)
    : m_connection(connection)
    , m_atoms(connection)
    , m_context{connection, m_atoms, XCB_ATOM_NONE, 0, m_bytesLeft}
    , m_silence(this)
{
    m_silence.setSingleShot(true);
    connect(&m_silence, &QTimer::timeout, this, &X11ClipboardReader::giveUpSilent);
}

X11ClipboardReader::~X11ClipboardReader()
{
    // The notifier and the reads go before the connection they depend on.
    m_notifier.reset();
    m_reads.clear();
    xcb_disconnect(m_connection);
}

bool X11ClipboardReader::setUp()
{
    const xcb_query_extension_reply_t *xfixes =
        xcb_get_extension_data(m_connection, &xcb_xfixes_id);
    if (!xfixes || !xfixes->present)
        return false;
    // XFixes needs a version query before its other requests take effect.
    X11Reply<xcb_xfixes_query_version_reply_t> version(xcb_xfixes_query_version_reply(
        m_connection, xcb_xfixes_query_version(m_connection, 5, 0), nullptr));
    if (!version)
        return false;
    // XFixes events are numbered from this base; handle() adds it to the selection-notify code.
    m_firstXFixesEvent = xfixes->first_event;
    m_context.clipboard = m_atoms.atom("CLIPBOARD");
    m_context.clientMask = xcb_get_setup(m_connection)->resource_id_mask;
    // Known before any read, so that a read makes no round trip for them.
    for (const char *name : {"TARGETS", "INCR", "_QUILLMOOR_TARGETS"})
        m_atoms.atom(name);

    m_window = xcb_generate_id(m_connection);
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    // A 1×1 input-only window, never mapped, that exists only to receive the selection notices.
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_xfixes_select_selection_input(m_connection, m_window, m_context.clipboard,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    X11Reply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
        m_connection, xcb_get_selection_owner(m_connection, m_context.clipboard), nullptr));
    // No owner is recorded as XCB_WINDOW_NONE, which start() answers with an empty snapshot.
    m_latest.window = owner ? owner->owner : xcb_window_t(XCB_WINDOW_NONE);
    return true;
}

void X11ClipboardReader::begin()
{
    m_notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(m_connection),
                                                   QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &X11ClipboardReader::pump);
    m_watching = true;
    // Events that arrived during setUp already sit in xcb's queue, where the notifier cannot see
    // them, so one pump runs now.
    pump();
}

void X11ClipboardReader::read(qint64 change, const Clipboard::FormatChooser &choose)
{
    {
        const QMutexLocker lock(&m_askedLock);
        // The change number travels with the request, so its answer can be matched and a request
        // made stale by a later owner can be dropped.
        m_asked.append({change, choose});
    }
    // Queued, so pump runs on this object's thread whatever thread called read.
    QMetaObject::invokeMethod(this, &X11ClipboardReader::pump, Qt::QueuedConnection);
}

void X11ClipboardReader::startAsked()
{
    QList<std::pair<qint64, Clipboard::FormatChooser>> asked;
    {
        const QMutexLocker lock(&m_askedLock);
        // Swapped out under the lock, so start() and its signals run without the lock held;
        // requests arriving meanwhile wait for the next pump.
        asked.swap(m_asked);
    }
    for (const auto &[change, choose] : std::as_const(asked))
        start(change, choose);
}

void X11ClipboardReader::start(qint64 change, const Clipboard::FormatChooser &choose)
{
    if (!m_watching) {
        emit readDone(change, std::nullopt);
        return;
    }
    // For example, a request for change 3 made after the owner moved to change 4 is answered with
    // nullopt.
    if (change != m_latest.change) {
        qCDebug(platformLog, "A read of the clipboard was dropped: its owner changed before it");
        emit readDone(change, std::nullopt);
        return;
    }
    // No owner means an empty clipboard, which counts as a successful empty snapshot rather than a
    // failure.
    if (m_latest.window == XCB_WINDOW_NONE) {
        emit readDone(change, ClipboardSnapshot());
        return;
    }
    // Room is made first, so the list holds at most maximumReads reads.
    makeRoom();
    m_reads.push_back(std::make_unique<X11SelectionRead>(m_context, m_latest, choose));
}

// Takes in the events and a slice of each property that has come, then moves the reads on,
// until nothing moves. Taking a slice or moving on waits for replies, which puts the events
// behind them in the connection's queue, where the socket notifier cannot see them. A long
// transfer yields now and then to the thread's event loop.
void X11ClipboardReader::pump()
{
    // turnMs bounds one call; work left after it goes to a queued pump, so other events on this
    // thread get to run.
    const QDeadlineTimer turn(turnMs);
    for (;;) {
        startAsked();
        if (!m_watching)
            return;
        bool moved = false;
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            handle(*event);
            std::free(event);
            moved = true;
        }
        for (const auto &read : m_reads)
            moved = read->takeSlices() || moved;
        settle();
        // Sends whatever settle and the slices asked for before the next poll.
        xcb_flush(m_connection);
        if (!moved) {
            // Replies awaited above may have pulled in events the notifier has already signalled,
            // so the loop stops only when even this poll finds none.
            xcb_generic_event_t *late = xcb_poll_for_event(m_connection);
            if (!late)
                break;
            handle(*late);
            std::free(late);
        }
        if (turn.hasExpired()) {
            QMetaObject::invokeMethod(this, &X11ClipboardReader::pump, Qt::QueuedConnection);
            break;
        }
    }
    // On a broken connection the polls return nothing, so the break is caught here rather than
    // inside the loop.
    if (xcb_connection_has_error(m_connection))
        lose();
    armSilence();
}

void X11ClipboardReader::handle(const xcb_generic_event_t &event)
{
    // The top bit marks an event sent by another client through SendEvent, as owners send their
    // answers; clearing it lets those match too.
    const uint8_t type = event.response_type & ~0x80;
    if (type == m_firstXFixesEvent + XCB_XFIXES_SELECTION_NOTIFY) {
        noticed(event);
    } else if (type == XCB_SELECTION_NOTIFY) {
        const auto &answer = reinterpret_cast<const xcb_selection_notify_event_t &>(event);
        // An answer belongs to at most one read, so the first read that takes it ends the search.
        for (const auto &read : m_reads) {
            if (read->take(answer))
                break;
        }
    } else if (type == XCB_PROPERTY_NOTIFY) {
        const auto &piece = reinterpret_cast<const xcb_property_notify_event_t &>(event);
        for (const auto &read : m_reads) {
            if (read->take(piece))
                break;
        }
    } else if (type == XCB_DESTROY_NOTIFY) {
        const auto &gone = reinterpret_cast<const xcb_destroy_notify_event_t &>(event);
        // Every read is told, since several may be waiting on the same window.
        for (const auto &read : m_reads)
            read->windowGone(gone.window);
    }
}

// Each owner's window is watched from its notice on: a request handed to it is answered
// before it goes, or never.
void X11ClipboardReader::noticed(const xcb_generic_event_t &event)
{
    const auto &notice = reinterpret_cast<const xcb_xfixes_selection_notify_event_t &>(event);
    if (notice.selection != m_context.clipboard)
        return;
    const X11SelectionRead::Owner later{m_latest.change + 1, notice.owner, event.full_sequence};
    if (later.window != XCB_WINDOW_NONE) {
        const uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        // Structure events on the owner's window bring its DestroyNotify, which handle() passes on
        // to the reads.
        xcb_change_window_attributes(m_connection, later.window, XCB_CW_EVENT_MASK, &events);
    }
    for (const auto &read : m_reads)
        read->ownerChanged(later);
    m_latest = later;
    emit changed(later.change);
}

void X11ClipboardReader::settle()
{
    for (const auto &read : m_reads) {
        read->moveOn(m_latest.change);
        // isReported keeps a read from being reported twice across pumps.
        if (read->stage() == X11SelectionRead::Stage::Ended && !read->isReported()) {
            const qint64 change = read->change();
            emit readDone(change, read->report());
        }
    }
    std::erase_if(m_reads, [](const std::unique_ptr<X11SelectionRead> &read) {
        return read->isReported() && read->isSettled();
    });
}

void X11ClipboardReader::makeRoom()
{
    // Drops the oldest first; a read already reported leaves without a second readDone, any other
    // one is abandoned and reported.
    while (m_reads.size() >= maximumReads) {
        X11SelectionRead &oldest = *m_reads.front();
        if (!oldest.isReported()) {
            qCWarning(platformLog, "A read of the clipboard was dropped: too many under way");
            oldest.abandon();
            emit readDone(oldest.change(), oldest.report());
        }
        m_reads.erase(m_reads.begin());
    }
}

void X11ClipboardReader::giveUpSilent()
{
    for (const auto &read : m_reads) {
        // Ended reads are skipped; only a read still waiting and past its own silence deadline is
        // abandoned.
        if (read->stage() != X11SelectionRead::Stage::Ended && read->silence().hasExpired()) {
            qCWarning(platformLog, "The clipboard's owner did not answer in time");
            read->abandon();
        }
    }
    // pump then reports the abandoned reads and rearms the timer.
    pump();
}

// Wakes when the first read under way would have been silent for too long.
void X11ClipboardReader::armSilence()
{
    std::optional<qint64> soonest;
    for (const auto &read : m_reads) {
        if (read->stage() == X11SelectionRead::Stage::Ended)
            continue;
        const qint64 left = read->silence().remainingTime();
        // value_or(left) lets the first read set soonest; with 300 ms and 120 ms left, the timer
        // is armed for 120.
        soonest = std::min(soonest.value_or(left), left);
    }
    if (soonest)
        m_silence.start(int(*soonest));
    else
        m_silence.stop();
}

// The display has gone: every read under way ends, and nothing more is watched.
void X11ClipboardReader::lose()
{
    qCWarning(platformLog, "The clipboard is no longer watched: the display connection broke");
    m_watching = false;
    // Disabled so that the dead socket stops waking pump.
    m_notifier->setEnabled(false);
    for (const auto &read : m_reads) {
        if (!read->isReported()) {
            read->abandon();
            emit readDone(read->change(), read->report());
        }
    }
    m_reads.clear();
    // With m_watching false, start() answers each request still queued with nullopt.
    startAsked();
}

#include "moc_X11ClipboardReader.cpp"
