#pragma once

#include "platform/Clipboard.h"
#include "platform/X11AtomNames.h"

#include <QDeadlineTimer>

#include <optional>
#include <vector>
#include <xcb/xcb.h>

// One read of what one owner of the clipboard offers, on a requestor window of its own, so
// that reads of successive owners run side by side. The server hands each request to the
// owner of the moment it handles it; the notice of a change of owner carries the number of
// the last request of ours handled before it, so each answer is known to come from the owner
// read or a later one. The read asks for the formats on offer, then for the data of those
// chosen, and takes incremental transfers piece by piece.
class X11SelectionRead
{
public:
    // How long a read waits for an owner that has fallen silent: no answer, and no piece of
    // an incremental transfer. A large copy from a slow owner may take longer in all.
    static constexpr int silenceLimitMs = 2'000;
    // Transfers larger than this are dropped: a picture is capped well below it.
    static constexpr qsizetype maximumTransferBytes = 64 * 1024 * 1024;
    // 64 KiB: a reply the server writes whole into the connection's socket, so that taking a
    // slice never waits for the server to come back to the rest.
    static constexpr uint32_t sliceWords = 16 * 1024;

    // A change of the clipboard's owner, as its notice told it.
    struct Owner
    {
        qint64 change = 0;
        xcb_window_t window = XCB_WINDOW_NONE;
        // The last request of ours the server had handled when the owner changed.
        quint32 sequence = 0;
    };

    // What the reads on one connection share.
    struct Context
    {
        xcb_connection_t *connection;
        X11AtomNames &atoms;
        xcb_atom_t clipboard;
        // The bits of a resource identifier that the server gives each client to number
        // its own: the others tell the client.
        quint32 clientMask;
        // What the reads in progress may still hold between them.
        qsizetype &bytesLeft;
    };

    enum class Stage { Offer, Content, Ended };

    // Asks the owner for its formats at once.
    X11SelectionRead(Context &context, Owner owner, Clipboard::FormatChooser choose);
    ~X11SelectionRead();
    X11SelectionRead(const X11SelectionRead &) = delete;
    X11SelectionRead &operator=(const X11SelectionRead &) = delete;

    qint64 change() const { return m_owner.change; }
    Stage stage() const { return m_stage; }
    const QDeadlineTimer &silence() const { return m_silence; }
    // No answer is awaited any more, so its window may go without an owner writing to a
    // window that is gone (some end on that error).
    bool isSettled() const;
    bool isReported() const { return m_reported; }

    // Each gives whether the event was addressed to this read.
    bool take(const xcb_selection_notify_event_t &answer);
    bool take(const xcb_property_notify_event_t &piece);
    // Takes the next slice of each property that has come; false when there was none.
    bool takeSlices();
    // A later change of owner.
    void ownerChanged(const Owner &later);
    // A window whose destruction the connection watches has gone.
    void windowGone(xcb_window_t window);
    // Asks for the data once the formats are in and the owner is still the latest one.
    void moveOn(qint64 latestChange);
    // Ends a read under way with nothing; answers still to come are taken and dropped.
    void abandon();
    // The content, once ended: none when the read failed. Given once.
    std::optional<ClipboardSnapshot> report();

private:
    // One target asked of an owner, and what came of it.
    struct Request
    {
        xcb_atom_t target;
        xcb_atom_t property;
        QString format; // the name it is read for, if it is content
        quint32 sequence = 0;
        // The owner the server handed the request to.
        xcb_window_t owner = XCB_WINDOW_NONE;
        bool answered = false;
        bool incremental = false;
        bool done = false;
        // The property holds data to take, from this offset in 32-bit units on.
        std::optional<uint32_t> slice;
        // What the owner wrote before it went is still taken.
        bool ownerGone = false;
        xcb_atom_t type = XCB_ATOM_NONE;
        std::optional<QByteArray> data;
    };

    enum class Outcome { Read, Overtaken, OwnerGone, Abandoned };

    void ask(Request request);
    void askForContent(qint64 latestChange);
    QStringList formatsOf(const Request &offer, QHash<QString, xcb_atom_t> &targetOf);
    void takeSlice(Request &request);
    void dropOrphans();
    QByteArray withRoomFor(const xcb_get_property_reply_t &incremental) const;
    bool sameClient(xcb_window_t window) const;
    void keep(Request &request, const char *bytes, qsizetype size);
    void release(Request &request);
    void end(Outcome outcome);
    ClipboardSnapshot snapshot() const;
    static QByteArray utf8Text(const Request &request);

    Context &m_context;
    const Owner m_owner;
    const Clipboard::FormatChooser m_choose;
    xcb_window_t m_window;
    std::vector<Request> m_requests;
    QStringList m_formats;
    Stage m_stage = Stage::Offer;
    Outcome m_outcome = Outcome::Read;
    bool m_reported = false;
    QDeadlineTimer m_silence{silenceLimitMs};
};
