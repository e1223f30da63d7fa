#include "platform/X11ClipboardReader.h"

#include "platform/PlatformLog.h"
#include "platform/X11Reply.h"

#include <QDeadlineTimer>
#include <QSet>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <utility>
#include <xcb/xfixes.h>

namespace {

// Transfers larger than this are dropped: a picture is capped well below it.
constexpr qsizetype maximumTransferBytes = 64 * 1024 * 1024;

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

} // namespace

std::unique_ptr<X11ClipboardReader> X11ClipboardReader::open(xcb_connection_t *application)
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        qCWarning(platformLog, "The clipboard cannot be watched: no X display");
        return nullptr;
    }
    const xcb_setup_t *own = application ? xcb_get_setup(application) : nullptr;
    std::unique_ptr<X11ClipboardReader> reader(new X11ClipboardReader(
        connection, own ? own->resource_id_base : 0, own ? own->resource_id_mask : 0));
    if (!reader->setUp()) {
        qCWarning(platformLog, "The clipboard cannot be watched: the display lacks XFixes");
        return nullptr;
    }
    return reader;
}

X11ClipboardReader::X11ClipboardReader(xcb_connection_t *connection, quint32 ownBase,
                                       quint32 ownMask)
    : m_connection(connection)
    , m_ownBase(ownBase)
    , m_ownMask(ownMask)
{}

X11ClipboardReader::~X11ClipboardReader()
{
    m_notifier.reset();
    xcb_disconnect(m_connection);
}

bool X11ClipboardReader::setUp()
{
    const xcb_query_extension_reply_t *xfixes =
        xcb_get_extension_data(m_connection, &xcb_xfixes_id);
    if (!xfixes || !xfixes->present)
        return false;
    X11Reply<xcb_xfixes_query_version_reply_t> version(xcb_xfixes_query_version_reply(
        m_connection, xcb_xfixes_query_version(m_connection, 5, 0), nullptr));
    if (!version)
        return false;
    m_firstXFixesEvent = xfixes->first_event;
    m_clipboard = atom("CLIPBOARD");
    // Known before any read, so that a read makes no round trip for them.
    for (const char *name : {"TARGETS", "TIMESTAMP", "INCR", "_QUILLMOOR_TARGETS",
                             "_QUILLMOOR_TIMESTAMP", "_QUILLMOOR_TIMESTAMP_END"})
        atom(name);
    renewWindow();
    X11Reply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
        m_connection, xcb_get_selection_owner(m_connection, m_clipboard), nullptr));
    m_owner = owner ? owner->owner : xcb_window_t(XCB_WINDOW_NONE);
    m_notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(m_connection),
                                                   QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] {
        drain();
        if (std::exchange(m_announcePending, false))
            emit changed();
    });
    drain();
    m_announcePending = false;
    return true;
}

// The requestor window, also the one the change notices are addressed to. A new one after
// a read that timed out, so that late answers to it land nowhere.
void X11ClipboardReader::renewWindow()
{
    if (m_window != XCB_WINDOW_NONE)
        xcb_destroy_window(m_connection, m_window);
    m_window = xcb_generate_id(m_connection);
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      &events);
    xcb_xfixes_select_selection_input(m_connection, m_window, m_clipboard,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    xcb_flush(m_connection);
}

xcb_atom_t X11ClipboardReader::atom(const QByteArray &name)
{
    if (const auto found = m_atoms.constFind(name); found != m_atoms.constEnd())
        return *found;
    X11Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, name.size(), name.constData()), nullptr));
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    m_atoms.insert(name, atom);
    m_names.insert(atom, name);
    return atom;
}

// Asks for every unknown name at once: one round trip however many there are.
void X11ClipboardReader::requestNames(const QList<xcb_atom_t> &atoms)
{
    QList<std::pair<xcb_atom_t, xcb_get_atom_name_cookie_t>> asked;
    for (const xcb_atom_t atom : atoms) {
        if (!m_names.contains(atom))
            asked.append({atom, xcb_get_atom_name(m_connection, atom)});
    }
    for (const auto &[atom, cookie] : asked) {
        X11Reply<xcb_get_atom_name_reply_t> reply(
            xcb_get_atom_name_reply(m_connection, cookie, nullptr));
        const QByteArray name = reply ? QByteArray(xcb_get_atom_name_name(reply.get()),
                                                   xcb_get_atom_name_name_length(reply.get()))
                                      : QByteArray();
        m_names.insert(atom, name);
        if (!name.isEmpty())
            m_atoms.insert(name, atom);
    }
}

QByteArray X11ClipboardReader::nameOf(xcb_atom_t atom)
{
    requestNames({atom});
    return m_names.value(atom);
}

std::optional<ClipboardSnapshot> X11ClipboardReader::read(const Clipboard::FormatChooser &choose,
                                                          const OwnContent &own)
{
    std::optional<ClipboardSnapshot> snapshot = readNow(choose, own);
    // Waiting for a reply moves the events behind it into the connection's queue, where
    // the socket notifier cannot see them.
    drain();
    announceLater();
    return snapshot;
}

std::optional<ClipboardSnapshot> X11ClipboardReader::readNow(const Clipboard::FormatChooser &choose,
                                                             const OwnContent &own)
{
    catchUp();
    if (isOurs(m_owner))
        return readOwn(choose, own);
    ClipboardSnapshot snapshot{.stamp = {.time = m_noticeTime, .change = m_changeCount}};
    if (m_owner == XCB_WINDOW_NONE)
        return snapshot;

    // Any change of owner before the last answer is announced before that answer. Then
    // the answers may come from two owners, unless the owner's own time, asked first and
    // last, is the same in both. Such a read is dropped, and the new owner's notice reads
    // again. The time is asked alone: an owner that answers it with its content in pieces
    // (xclip) leaves any other request made meanwhile unanswered.
    const qint64 changesBefore = m_changeCount;
    std::vector<Transfer> time{{atom("TIMESTAMP"), atom("_QUILLMOOR_TIMESTAMP")}};
    std::vector<Transfer> offer{{atom("TARGETS"), atom("_QUILLMOOR_TARGETS")}};
    if (!transfer(time) || !transfer(offer))
        return std::nullopt;
    const std::optional<quint32> firstTime = timeOf(time.front());
    if (!firstTime && m_changeCount != changesBefore)
        return dropped();
    if (firstTime)
        snapshot.stamp = {.time = *firstTime};

    std::vector<Transfer> content = contentTransfers(offer.front(), choose, snapshot.formats);
    if (firstTime)
        content.push_back({atom("TIMESTAMP"), atom("_QUILLMOOR_TIMESTAMP_END")});
    if (!content.empty() && !transfer(content))
        return std::nullopt;
    const bool oneOwner =
        m_changeCount == changesBefore || (firstTime && timeOf(content.back()) == firstTime);
    if (!oneOwner)
        return dropped();
    for (const Transfer &done : content) {
        if (done.data && !done.format.isEmpty())
            snapshot.data.insert(done.format, done.format == ClipboardFormats::plainText
                                                  ? utf8Text(done)
                                                  : *done.data);
    }
    return snapshot;
}

// Qt answers from its own memory only while the server names its window as the owner, and
// else asks the owner over X. A change since the notice read from would then have given the
// next owner's content: such a read is dropped, and that owner's notice reads again.
std::optional<ClipboardSnapshot> X11ClipboardReader::readOwn(const Clipboard::FormatChooser &choose,
                                                             const OwnContent &own)
{
    const qint64 changesBefore = m_changeCount;
    const CopyStamp stamp{.time = m_noticeTime, .change = m_changeCount};
    std::optional<ClipboardSnapshot> snapshot = own(choose);
    catchUp();
    if (m_changeCount != changesBefore)
        return dropped();
    if (snapshot)
        snapshot->stamp = stamp;
    return snapshot;
}

// Gives the formats on offer, and a transfer for each one chosen.
std::vector<X11ClipboardReader::Transfer>
X11ClipboardReader::contentTransfers(const Transfer &offer, const Clipboard::FormatChooser &choose,
                                     QStringList &formats)
{
    std::vector<Transfer> content;
    if (!offer.data)
        return content;
    QList<xcb_atom_t> targets(offer.data->size() / qsizetype(sizeof(xcb_atom_t)));
    // An owner may offer no targets at all; memcpy may not be given a null pointer.
    if (!targets.isEmpty())
        std::memcpy(targets.data(), offer.data->constData(), targets.size() * sizeof(xcb_atom_t));
    QHash<QString, xcb_atom_t> targetOf;
    formats = formatsOf(targets, targetOf);
    for (const QString &format : choose(formats)) {
        if (targetOf.contains(format))
            content.push_back({targetOf.value(format),
                               atom("_QUILLMOOR_DATA_" + QByteArray::number(content.size())),
                               format});
    }
    return content;
}

std::optional<ClipboardSnapshot> X11ClipboardReader::dropped()
{
    qCDebug(platformLog, "A read of the clipboard was dropped: its owner changed during it");
    return std::nullopt;
}

// Some owners answer with their content instead, whatever the target.
std::optional<quint32> X11ClipboardReader::timeOf(const Transfer &transfer)
{
    if (!transfer.data || transfer.type != XCB_ATOM_INTEGER || transfer.itemBits != 32 ||
        transfer.data->size() != qsizetype(sizeof(quint32)))
        return std::nullopt;
    quint32 time = 0;
    std::memcpy(&time, transfer.data->constData(), sizeof time);
    return time;
}

QStringList X11ClipboardReader::formatsOf(const QList<xcb_atom_t> &targets,
                                          QHash<QString, xcb_atom_t> &targetOf)
{
    requestNames(targets);
    QStringList formats;
    qsizetype bestText = textTargets().size();
    for (const xcb_atom_t target : targets) {
        const QByteArray name = m_names.value(target);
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

QByteArray X11ClipboardReader::utf8Text(const Transfer &transfer)
{
    // STRING is Latin-1 by definition.
    if (transfer.type == XCB_ATOM_STRING)
        return QString::fromLatin1(*transfer.data).toUtf8();
    return *transfer.data;
}

// Sends every request at once and waits for all the answers, reading incremental transfers
// to their end, for as long as the owner does not fall silent.
bool X11ClipboardReader::transfer(std::vector<Transfer> &transfers)
{
    for (const Transfer &each : transfers)
        xcb_convert_selection(m_connection, m_window, m_clipboard, each.target, each.property,
                              XCB_CURRENT_TIME);
    xcb_flush(m_connection);
    QDeadlineTimer silence(silenceLimitMs);
    const auto finished = [&transfers] {
        return std::all_of(transfers.begin(), transfers.end(),
                           [](const Transfer &each) { return each.done; });
    };
    while (!finished()) {
        if (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            if (handle(event, &transfers))
                silence.setRemainingTime(silenceLimitMs);
            std::free(event);
            continue;
        }
        if (xcb_connection_has_error(m_connection) || silence.hasExpired()) {
            qCWarning(platformLog, "The clipboard's owner did not answer in time");
            renewWindow();
            return false;
        }
        pollfd socket{xcb_get_file_descriptor(m_connection), POLLIN, 0};
        ::poll(&socket, 1, int(silence.remainingTime()));
    }
    return true;
}

// A round trip: every notice the server sent before its answer is then taken in.
void X11ClipboardReader::catchUp()
{
    X11Reply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
        m_connection, xcb_get_selection_owner(m_connection, m_clipboard), nullptr));
    drain();
}

bool X11ClipboardReader::isOurs(xcb_window_t window) const
{
    return window != XCB_WINDOW_NONE && m_ownMask != 0 && (window & ~m_ownMask) == m_ownBase;
}

void X11ClipboardReader::drain()
{
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
        handle(event, nullptr);
        std::free(event);
    }
}

bool X11ClipboardReader::handle(const xcb_generic_event_t *event, std::vector<Transfer> *transfers)
{
    const uint8_t type = event->response_type & ~0x80;
    if (type == m_firstXFixesEvent + XCB_XFIXES_SELECTION_NOTIFY) {
        const auto *notice = reinterpret_cast<const xcb_xfixes_selection_notify_event_t *>(event);
        if (notice->selection != m_clipboard)
            return false;
        m_owner = notice->owner;
        m_noticeTime = notice->selection_timestamp;
        ++m_changeCount;
        m_announcePending = true;
    } else if (type == XCB_SELECTION_NOTIFY && transfers) {
        return received(reinterpret_cast<const xcb_selection_notify_event_t *>(event), *transfers);
    } else if (type == XCB_PROPERTY_NOTIFY && transfers) {
        return receivedChunk(reinterpret_cast<const xcb_property_notify_event_t *>(event),
                             *transfers);
    }
    return false;
}

bool X11ClipboardReader::received(const xcb_selection_notify_event_t *notice,
                                  std::vector<Transfer> &transfers)
{
    if (notice->requestor != m_window)
        return false;
    for (Transfer &each : transfers) {
        if (each.done || each.incremental || each.target != notice->target)
            continue;
        std::optional<Property> property =
            notice->property == XCB_ATOM_NONE ? std::nullopt : takeProperty(each.property);
        if (property && property->type == atom("INCR")) {
            // Deleting the property asked for the first piece. A time never comes in pieces:
            // those of an owner answering with its content are taken only to let it finish.
            each.incremental = true;
            if (each.target != atom("TIMESTAMP"))
                each.data = QByteArray();
            return true;
        }
        if (property) {
            each.type = property->type;
            each.itemBits = property->itemBits;
            each.data = std::move(property->value);
        }
        each.done = true;
        return true;
    }
    return false;
}

bool X11ClipboardReader::receivedChunk(const xcb_property_notify_event_t *notice,
                                       std::vector<Transfer> &transfers)
{
    if (notice->window != m_window || notice->state != XCB_PROPERTY_NEW_VALUE)
        return false;
    for (Transfer &each : transfers) {
        if (each.done || !each.incremental || each.property != notice->atom)
            continue;
        const std::optional<Property> piece = takeProperty(each.property);
        if (!piece || piece->value.isEmpty()) {
            each.done = true;
            each.type = piece ? piece->type : xcb_atom_t(XCB_ATOM_NONE);
            each.itemBits = piece ? piece->itemBits : 0;
            return true;
        }
        if (!each.data)
            return true;
        each.data->append(piece->value);
        if (each.data->size() > maximumTransferBytes) {
            each.data.reset();
            each.done = true;
        }
        return true;
    }
    return false;
}

std::optional<X11ClipboardReader::Property> X11ClipboardReader::takeProperty(xcb_atom_t property)
{
    X11Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        m_connection,
        xcb_get_property(m_connection, 1, m_window, property, XCB_GET_PROPERTY_TYPE_ANY, 0,
                         maximumTransferBytes / 4),
        nullptr));
    xcb_flush(m_connection);
    if (!reply || reply->type == XCB_ATOM_NONE)
        return std::nullopt;
    return Property{reply->type, reply->format,
                    QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())),
                               xcb_get_property_value_length(reply.get()))};
}

// Notices taken in during a read are announced from the event loop, after the read.
void X11ClipboardReader::announceLater()
{
    if (std::exchange(m_announcePending, false))
        QMetaObject::invokeMethod(this, &X11ClipboardReader::changed, Qt::QueuedConnection);
}

#include "moc_X11ClipboardReader.cpp"
