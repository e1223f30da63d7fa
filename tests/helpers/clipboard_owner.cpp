// Owns the clipboard with exactly the formats it is given, as another application would.
//
//   clipboard_owner [--exit-when-read] FORMAT=TEXT | FORMAT@FILE ...
//   clipboard_owner --copies N --gap MS
//   clipboard_owner --raw [--timestamp-as-text] [--at TIME] [--chunk BYTES --pause MS] < TEXT
//
// With --exit-when-read it quits as soon as each format has been delivered once. With
// --copies it makes N plain-text copies "copy 1", "copy 2", ... MS milliseconds apart (0: as
// fast as it can), each at a fresh server time as an application copying on a key press
// does, and keeps serving the last one. With --raw it copies its standard input once,
// through xcb alone; --timestamp-as-text answers TIMESTAMP with the text, as xclip does,
// --at takes the clipboard at the given server time rather than a fresh one, and --chunk
// hands out a longer text incrementally, waiting MS milliseconds before each piece.
// After each copy it prints "copied <number> <CLOCK_MONOTONIC nanoseconds>", followed by the
// server time of the copy when made through xcb alone, and
// "delivered <format>" whenever a format's data is handed out (or its incremental transfer
// begun).
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QMimeData>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <poll.h>
#include <thread>
#include <xcb/xcb.h>

namespace {

qint64 monotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

void announce(int number, const QByteArray &serverTime = {})
{
    std::printf("copied %d %lld%s\n", number, static_cast<long long>(monotonicNanoseconds()),
                serverTime.isEmpty() ? "" : (' ' + serverTime).constData());
    std::fflush(stdout);
}

// Tells when every format it holds has been asked for.
class TrackedMimeData : public QMimeData
{
public:
    bool exitWhenRead = false;

protected:
    QVariant retrieveData(const QString &format, QMetaType type) const override
    {
        m_delivered.insert(format);
        std::printf("delivered %s\n", qPrintable(format));
        std::fflush(stdout);
        if (exitWhenRead && m_delivered.size() >= formats().size())
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return QMimeData::retrieveData(format, type);
    }

private:
    mutable QSet<QString> m_delivered;
};

bool addFormat(TrackedMimeData &mime, const QString &argument)
{
    const qsizetype equals = argument.indexOf(u'=');
    const qsizetype at = argument.indexOf(u'@');
    if (equals > 0 && (at < 0 || equals < at)) {
        mime.setData(argument.left(equals), argument.mid(equals + 1).toUtf8());
        return true;
    }
    if (at > 0) {
        QFile file(argument.mid(at + 1));
        if (!file.open(QIODevice::ReadOnly))
            return false;
        mime.setData(argument.left(at), file.readAll());
        return true;
    }
    return false;
}

struct RawStyle
{
    bool timestampAsText = false;
    qsizetype chunkBytes = 0; // 0: every text in one piece
    int pauseMs = 0;
    xcb_timestamp_t at = XCB_CURRENT_TIME; // a fresh time
};

// Owns the clipboard through xcb directly. Qt takes the clipboard at the time of the last
// event it handled, so copies made without input in between would all carry one time.
class RawOwner
{
public:
    explicit RawOwner(RawStyle style = {})
        : m_connection(xcb_connect(nullptr, nullptr))
        , m_style(style)
    {
        if (!isValid())
            return;
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_window = xcb_generate_id(m_connection);
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                          &events);
        for (const char *name : {"CLIPBOARD", "TARGETS", "TIMESTAMP", "UTF8_STRING", "text/plain",
                                 "INCR", "_CLIPBOARD_OWNER_TIME"})
            m_atoms.insert(QByteArray(name), intern(name));
    }
    ~RawOwner() { xcb_disconnect(m_connection); }

    bool isValid() const { return !xcb_connection_has_error(m_connection); }

    // Gives the server time it took the clipboard at.
    xcb_timestamp_t take(const QByteArray &text)
    {
        m_time = m_style.at == XCB_CURRENT_TIME ? freshTime() : m_style.at;
        m_text = text;
        xcb_set_selection_owner(m_connection, m_window, m_atoms["CLIPBOARD"], m_time);
        xcb_flush(m_connection);
        return m_time;
    }

    // Answers requests for the given time, or for good when it is negative.
    void serveFor(int milliseconds)
    {
        const qint64 end = monotonicNanoseconds() + qint64(milliseconds) * 1'000'000;
        while (isValid()) {
            while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
                handle(event);
                std::free(event);
            }
            const qint64 left = milliseconds < 0 ? -1 : (end - monotonicNanoseconds()) / 1'000'000;
            if (milliseconds >= 0 && left <= 0)
                return;
            pollfd socket{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            poll(&socket, 1, int(left));
        }
    }

private:
    xcb_atom_t intern(const char *name)
    {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(qstrlen(name)), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    }

    // The server's time now: the stamp of the notice for an empty change to a property.
    xcb_timestamp_t freshTime()
    {
        const xcb_atom_t stamp = m_atoms["_CLIPBOARD_OWNER_TIME"];
        xcb_change_property(m_connection, XCB_PROP_MODE_APPEND, m_window, stamp, XCB_ATOM_STRING, 8,
                            0, nullptr);
        xcb_flush(m_connection);
        while (xcb_generic_event_t *event = xcb_wait_for_event(m_connection)) {
            const auto *property = reinterpret_cast<xcb_property_notify_event_t *>(event);
            if ((event->response_type & ~0x80) == XCB_PROPERTY_NOTIFY && property->atom == stamp) {
                const xcb_timestamp_t time = property->time;
                std::free(event);
                return time;
            }
            handle(event);
            std::free(event);
        }
        return XCB_CURRENT_TIME;
    }

    void handle(const xcb_generic_event_t *event)
    {
        const uint8_t type = event->response_type & ~0x80;
        if (type == XCB_SELECTION_REQUEST)
            answer(reinterpret_cast<const xcb_selection_request_event_t *>(event));
        else if (type == XCB_PROPERTY_NOTIFY)
            sendPiece(reinterpret_cast<const xcb_property_notify_event_t *>(event));
    }

    void answer(const xcb_selection_request_event_t *request)
    {
        xcb_selection_notify_event_t answer{};
        answer.response_type = XCB_SELECTION_NOTIFY;
        answer.time = request->time;
        answer.requestor = request->requestor;
        answer.selection = request->selection;
        answer.target = request->target;
        const xcb_atom_t property = request->property ? request->property : request->target;
        if (request->time == XCB_CURRENT_TIME || request->time >= m_time)
            answer.property = write(request->requestor, request->target, property);
        xcb_send_event(m_connection, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char *>(&answer));
        xcb_flush(m_connection);
    }

    // The property written, or none for a target not on offer.
    xcb_atom_t write(xcb_window_t requestor, xcb_atom_t target, xcb_atom_t property)
    {
        const bool timestamp = target == m_atoms["TIMESTAMP"];
        if (target == m_atoms["TARGETS"]) {
            const xcb_atom_t targets[] = {m_atoms["TARGETS"], m_atoms["TIMESTAMP"],
                                          m_atoms["UTF8_STRING"], m_atoms["text/plain"]};
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, requestor, property,
                                XCB_ATOM_ATOM, 32, 4, targets);
        } else if (timestamp && !m_style.timestampAsText) {
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, requestor, property,
                                XCB_ATOM_INTEGER, 32, 1, &m_time);
        } else if (timestamp || target == m_atoms["UTF8_STRING"] ||
                   target == m_atoms["text/plain"]) {
            giveText(requestor, target, property);
        } else {
            return XCB_ATOM_NONE;
        }
        return property;
    }

    void giveText(xcb_window_t requestor, xcb_atom_t target, xcb_atom_t property)
    {
        if (m_style.chunkBytes > 0 && m_text.size() > m_style.chunkBytes)
            startIncremental({requestor, property, target});
        else
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, requestor, property, target, 8,
                                uint32_t(m_text.size()), m_text.constData());
        std::printf("delivered %s\n", m_atoms.key(target).constData());
        std::fflush(stdout);
    }

    // A text handed out piece by piece: each piece once the requestor has taken the last.
    struct Incremental
    {
        xcb_window_t requestor;
        xcb_atom_t property;
        xcb_atom_t type;
        qsizetype sent = 0;
    };

    void startIncremental(const Incremental &transfer)
    {
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(m_connection, transfer.requestor, XCB_CW_EVENT_MASK, &events);
        const auto size = uint32_t(m_text.size());
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, transfer.requestor,
                            transfer.property, m_atoms["INCR"], 32, 1, &size);
        m_incremental.append(transfer);
    }

    // An empty piece ends the transfer.
    void sendPiece(const xcb_property_notify_event_t *notice)
    {
        if (notice->state != XCB_PROPERTY_DELETE)
            return;
        const auto found = std::find_if(
            m_incremental.begin(), m_incremental.end(), [notice](const Incremental &each) {
                return each.requestor == notice->window && each.property == notice->atom;
            });
        if (found == m_incremental.end())
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(m_style.pauseMs));
        const qsizetype length = std::min(m_style.chunkBytes, m_text.size() - found->sent);
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, found->requestor, found->property,
                            found->type, 8, uint32_t(length), m_text.constData() + found->sent);
        xcb_flush(m_connection);
        found->sent += length;
        if (length == 0)
            m_incremental.erase(found);
    }

    xcb_connection_t *m_connection;
    const RawStyle m_style;
    xcb_window_t m_window = XCB_WINDOW_NONE;
    QHash<QByteArray, xcb_atom_t> m_atoms;
    xcb_timestamp_t m_time = XCB_CURRENT_TIME;
    QByteArray m_text;
    QList<Incremental> m_incremental;
};

std::optional<RawStyle> rawStyle(const QStringList &arguments)
{
    RawStyle style;
    for (qsizetype index = 0; index < arguments.size(); ++index) {
        const QString &argument = arguments.at(index);
        if (argument == QLatin1String("--timestamp-as-text"))
            style.timestampAsText = true;
        else if (argument == QLatin1String("--chunk"))
            style.chunkBytes = arguments.value(++index).toLongLong();
        else if (argument == QLatin1String("--pause"))
            style.pauseMs = arguments.value(++index).toInt();
        else if (argument == QLatin1String("--at"))
            style.at = arguments.value(++index).toUInt();
        else
            return std::nullopt;
    }
    return style;
}

int copyRepeatedly(const QStringList &arguments)
{
    RawOwner owner;
    if (!owner.isValid()) {
        std::fprintf(stderr, "clipboard_owner: no display\n");
        return 2;
    }
    const int copies = arguments.value(1).toInt();
    const int gap = arguments.value(3).toInt();
    for (int number = 1; number <= copies; ++number) {
        const xcb_timestamp_t time = owner.take(QStringLiteral("copy %1").arg(number).toUtf8());
        announce(number, QByteArray::number(time));
        owner.serveFor(gap);
    }
    owner.serveFor(-1);
    return 0;
}

int copyStandardInput(const QStringList &arguments)
{
    const std::optional<RawStyle> style = rawStyle(arguments.mid(1));
    if (!style) {
        std::fprintf(stderr, "clipboard_owner: cannot use %s\n", qPrintable(arguments.join(' ')));
        return 2;
    }
    RawOwner owner(*style);
    QFile input;
    if (!owner.isValid() || !input.open(stdin, QIODevice::ReadOnly)) {
        std::fprintf(stderr, "clipboard_owner: no display or no input\n");
        return 2;
    }
    announce(1, QByteArray::number(owner.take(input.readAll())));
    owner.serveFor(-1);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    QClipboard *clipboard = QGuiApplication::clipboard();

    if (arguments.value(0) == QLatin1String("--copies"))
        return copyRepeatedly(arguments);
    if (arguments.value(0) == QLatin1String("--raw"))
        return copyStandardInput(arguments);

    auto *mime = new TrackedMimeData;
    mime->exitWhenRead = arguments.removeAll(QStringLiteral("--exit-when-read")) > 0;
    for (const QString &argument : std::as_const(arguments)) {
        if (!addFormat(*mime, argument)) {
            std::fprintf(stderr, "clipboard_owner: cannot use %s\n", qPrintable(argument));
            return 2;
        }
    }
    clipboard->setMimeData(mime, QClipboard::Clipboard);
    announce(1);
    return app.exec();
}
