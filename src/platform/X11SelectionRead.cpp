#include "platform/X11SelectionRead.h"

#include "platform/PlatformLog.h"
#include "platform/X11Reply.h"

#include <QSet>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Targets of the selection protocol itself, and Qt's alias for any image format.
const QSet<QByteArray> &protocolTargets()
{
    static const QSet<QByteArray> targets{
        "TARGETS", "MULTIPLE",         "TIMESTAMP",       "SAVE_TARGETS",
        "DELETE",  "INSERT_SELECTION", "INSERT_PROPERTY", "application/x-qt-image"};
    return targets;
}

// The names plain text goes by, the best first.
const QList<QByteArray> &textTargets()
{
    static const QList<QByteArray> targets{
        "UTF8_STRING", "text/plain;charset=utf-8", "text/plain", "STRING", "TEXT", "COMPOUND_TEXT"};
    return targets;
}

// Whether the server handled the request after the one it had reached when it sent a notice.
bool handledAfter(quint32 request, quint32 notice)
{
    return qint32(request - notice) > 0;
}

} // namespace

X11SelectionRead::X11SelectionRead(Context &context, Owner owner, Clipboard::FormatChooser choose)
    : m_context(context)
    , m_owner(owner)
    , m_choose(std::move(choose))
    , m_window(xcb_generate_id(context.connection))
{
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(context.connection)).data;
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(context.connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1,
                      0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      &events);
    ask({context.atoms.atom("TARGETS"), context.atoms.atom("_QUILLMOOR_TARGETS")});
}

X11SelectionRead::~X11SelectionRead()
{
    for (Request &request : m_requests)
        release(request);
    xcb_destroy_window(m_context.connection, m_window);
}

void X11SelectionRead::ask(Request request)
{
    request.sequence = xcb_convert_selection(m_context.connection, m_window, m_context.clipboard,
                                             request.target, request.property, XCB_CURRENT_TIME)
                           .sequence;
    request.owner = m_owner.window;
    m_requests.push_back(std::move(request));
}

bool X11SelectionRead::isSettled() const
{
    return std::all_of(m_requests.begin(), m_requests.end(),
                       [](const Request &request) { return request.done && !request.slice; });
}

bool X11SelectionRead::take(const xcb_selection_notify_event_t &answer)
{
    if (answer.requestor != m_window)
        return false;
    const auto found =
        std::find_if(m_requests.begin(), m_requests.end(), [&answer](const Request &request) {
            return !request.answered && request.target == answer.target;
        });
    if (found == m_requests.end())
        return true;
    found->answered = true;
    m_silence.setRemainingTime(silenceLimitMs);
    if (answer.property == XCB_ATOM_NONE)
        found->done = true;
    else
        found->slice = 0;
    return true;
}

bool X11SelectionRead::take(const xcb_property_notify_event_t &piece)
{
    if (piece.window != m_window)
        return false;
    if (piece.state != XCB_PROPERTY_NEW_VALUE)
        return true;
    const auto found =
        std::find_if(m_requests.begin(), m_requests.end(), [&piece](const Request &request) {
            return request.incremental && !request.done && !request.slice &&
                   request.property == piece.atom;
        });
    if (found != m_requests.end()) {
        found->slice = 0;
        m_silence.setRemainingTime(silenceLimitMs);
    }
    return true;
}

bool X11SelectionRead::takeSlices()
{
    bool taken = false;
    for (Request &request : m_requests) {
        if (request.slice) {
            takeSlice(request);
            taken = true;
        }
    }
    dropOrphans();
    return taken;
}

// Each slice deletes the property once it has been taken to its end, which asks an owner
// handing out pieces for the next one. A read that has ended still takes the pieces of a
// transfer under way, so that its owner can finish, and keeps nothing.
void X11SelectionRead::takeSlice(Request &request)
{
    const uint32_t offset = *std::exchange(request.slice, std::nullopt);
    X11Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(m_context.connection,
                               xcb_get_property(m_context.connection, 1, m_window, request.property,
                                                XCB_GET_PROPERTY_TYPE_ANY, offset, sliceWords),
                               nullptr));
    m_silence.setRemainingTime(silenceLimitMs);
    const bool collecting = m_stage != Stage::Ended;
    if (!reply || reply->type == XCB_ATOM_NONE) {
        request.done = true;
        return;
    }
    const auto *bytes = static_cast<const char *>(xcb_get_property_value(reply.get()));
    const qsizetype size = xcb_get_property_value_length(reply.get());
    const bool whole = reply->bytes_after == 0;
    if (offset == 0 && !request.incremental && reply->type == m_context.atoms.atom("INCR")) {
        request.incremental = true;
        if (collecting)
            request.data = withRoomFor(*reply);
        return;
    }
    request.type = reply->type;
    if (!request.incremental && !collecting) {
        // Nobody waits for its deletion.
        request.done = true;
        return;
    }
    if (request.incremental && offset == 0 && size == 0 && whole) {
        // The empty piece that ends the transfer.
        request.done = true;
        return;
    }
    if (offset == 0 && !request.incremental)
        request.data = QByteArray();
    keep(request, bytes, size);
    if (request.done)
        return;
    if (!whole)
        request.slice = offset + sliceWords;
    else if (!request.incremental)
        request.done = true;
}

// A request the server handled after the change went to the later owner, and an answer
// still to come from the same client may be its later copy: either way the read is lost.
void X11SelectionRead::ownerChanged(const Owner &later)
{
    bool overtaken = false;
    for (Request &request : m_requests) {
        if (request.done)
            continue;
        if (handledAfter(request.sequence, later.sequence)) {
            request.owner = later.window;
            overtaken = true;
        } else if (!request.answered && sameClient(later.window)) {
            overtaken = true;
        }
    }
    if (overtaken)
        end(Outcome::Overtaken);
}

void X11SelectionRead::windowGone(xcb_window_t window)
{
    for (Request &request : m_requests) {
        if (!request.done && request.owner == window)
            request.ownerGone = true;
    }
    dropOrphans();
}

// A request whose owner has gone, with nothing left to take, is never answered.
void X11SelectionRead::dropOrphans()
{
    bool lost = false;
    for (Request &request : m_requests) {
        if (!request.done && request.ownerGone && !request.slice) {
            request.done = true;
            lost = true;
        }
    }
    if (lost)
        end(Outcome::OwnerGone);
}

void X11SelectionRead::moveOn(qint64 latestChange)
{
    if (m_stage == Stage::Offer && m_requests.front().done)
        askForContent(latestChange);
    if (m_stage == Stage::Content && isSettled())
        end(Outcome::Read);
}

void X11SelectionRead::askForContent(qint64 latestChange)
{
    QHash<QString, xcb_atom_t> targetOf;
    m_formats = formatsOf(m_requests.front(), targetOf);
    std::vector<Request> content;
    for (const QString &format : m_choose(m_formats)) {
        if (targetOf.contains(format))
            content.push_back({targetOf.value(format),
                               m_context.atoms.atom("_QUILLMOOR_DATA_" +
                                                    QByteArray::number(qsizetype(content.size()))),
                               format});
    }
    if (content.empty()) {
        end(Outcome::Read);
        return;
    }
    // The server would hand the requests to the later owner.
    if (latestChange != m_owner.change) {
        end(Outcome::Overtaken);
        return;
    }
    for (Request &request : content)
        ask(std::move(request));
    m_stage = Stage::Content;
}

// Gives the formats on offer, each with the target it is asked for by.
QStringList X11SelectionRead::formatsOf(const Request &offer, QHash<QString, xcb_atom_t> &targetOf)
{
    if (!offer.data)
        return {};
    QList<xcb_atom_t> targets(offer.data->size() / qsizetype(sizeof(xcb_atom_t)));
    // An owner may offer no targets at all; memcpy may not be given a null pointer.
    if (!targets.isEmpty())
        std::memcpy(targets.data(), offer.data->constData(), targets.size() * sizeof(xcb_atom_t));
    m_context.atoms.learn(targets);
    QStringList formats;
    qsizetype bestText = textTargets().size();
    for (const xcb_atom_t target : targets) {
        const QByteArray name = m_context.atoms.nameOf(target);
        if (name.isEmpty() || protocolTargets().contains(name))
            continue;
        const qsizetype textRank = textTargets().indexOf(name);
        const QString format =
            textRank >= 0 ? ClipboardFormats::plainText : QString::fromUtf8(name);
        if (!formats.contains(format))
            formats.append(format);
        if (textRank < 0) {
            targetOf.insert(format, target);
        } else if (textRank < bestText) {
            bestText = textRank;
            targetOf.insert(format, target);
        }
    }
    return formats;
}

// The first value of an incremental answer is a lower bound of the whole size: room made at
// once spares copying what has come each time the data grows.
QByteArray X11SelectionRead::withRoomFor(const xcb_get_property_reply_t &incremental) const
{
    QByteArray data;
    quint32 size = 0;
    if (incremental.format == 32 &&
        xcb_get_property_value_length(&incremental) >= qsizetype(sizeof size)) {
        std::memcpy(&size, xcb_get_property_value(&incremental), sizeof size);
        data.reserve(std::min({qsizetype(size), maximumTransferBytes, m_context.bytesLeft}));
    }
    return data;
}

bool X11SelectionRead::sameClient(xcb_window_t window) const
{
    const quint32 client = ~m_context.clientMask;
    return window != XCB_WINDOW_NONE && m_owner.window != XCB_WINDOW_NONE &&
           (window & client) == (m_owner.window & client);
}

// Past its own cap, or what the reads may hold together, a format is left out and its
// transfer stops.
void X11SelectionRead::keep(Request &request, const char *bytes, qsizetype size)
{
    if (!request.data)
        return;
    if (request.data->size() + size > maximumTransferBytes || size > m_context.bytesLeft) {
        release(request);
        request.done = true;
        return;
    }
    m_context.bytesLeft -= size;
    request.data->append(bytes, size);
}

void X11SelectionRead::release(Request &request)
{
    if (request.data)
        m_context.bytesLeft += request.data->size();
    request.data.reset();
}

void X11SelectionRead::abandon()
{
    end(Outcome::Abandoned);
}

void X11SelectionRead::end(Outcome outcome)
{
    if (m_stage == Stage::Ended)
        return;
    m_stage = Stage::Ended;
    m_outcome = outcome;
    if (outcome == Outcome::Read)
        return;
    for (Request &request : m_requests)
        release(request);
    if (outcome == Outcome::Overtaken)
        qCDebug(platformLog, "A read of the clipboard was dropped: its owner changed during it");
    else if (outcome == Outcome::OwnerGone)
        qCDebug(platformLog, "A read of the clipboard was dropped: its owner went away");
}

std::optional<ClipboardSnapshot> X11SelectionRead::report()
{
    m_reported = true;
    std::optional<ClipboardSnapshot> content;
    if (m_outcome == Outcome::Read)
        content = snapshot();
    for (Request &request : m_requests)
        release(request);
    return content;
}

ClipboardSnapshot X11SelectionRead::snapshot() const
{
    ClipboardSnapshot snapshot{.formats = m_formats};
    for (const Request &request : m_requests) {
        if (request.data && !request.format.isEmpty())
            snapshot.data.insert(request.format, request.format == ClipboardFormats::plainText
                                                     ? utf8Text(request)
                                                     : *request.data);
    }
    return snapshot;
}

QByteArray X11SelectionRead::utf8Text(const Request &request)
{
    // STRING is Latin-1 by definition.
    if (request.type == XCB_ATOM_STRING)
        return QString::fromLatin1(*request.data).toUtf8();
    return *request.data;
}
