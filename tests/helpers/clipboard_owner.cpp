// Owns the clipboard with exactly the formats it is given, as another application would.
//
//   clipboard_owner [--exit-when-read] FORMAT=TEXT | FORMAT@FILE ...
//   clipboard_owner --copies N --gap MS
//
// With --exit-when-read it quits as soon as each format has been delivered once. With
// --copies it makes N plain-text copies "copy 1", "copy 2", ... MS milliseconds apart (0: as
// fast as it can), each at a fresh server time as an application copying on a key press
// does, and keeps serving the last one. After each copy it prints
// "copied <number> <CLOCK_MONOTONIC nanoseconds>", and "delivered <format>" whenever a
// format's data is handed out.
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QMimeData>
#include <QSet>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <poll.h>
#include <xcb/xcb.h>

namespace {

qint64 monotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

void announce(int number)
{
    std::printf("copied %d %lld\n", number, static_cast<long long>(monotonicNanoseconds()));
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

// Owns the clipboard through xcb directly. Qt takes the clipboard at the time of the last
// event it handled, so copies made without input in between would all carry one time.
class RepeatedOwner
{
public:
    RepeatedOwner()
        : m_connection(xcb_connect(nullptr, nullptr))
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
                                 "_CLIPBOARD_OWNER_TIME"})
            m_atoms.insert(QByteArray(name), intern(name));
    }
    ~RepeatedOwner() { xcb_disconnect(m_connection); }

    bool isValid() const { return !xcb_connection_has_error(m_connection); }

    void take(const QByteArray &text)
    {
        m_time = freshTime();
        m_text = text;
        xcb_set_selection_owner(m_connection, m_window, m_atoms["CLIPBOARD"], m_time);
        xcb_flush(m_connection);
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
        if ((event->response_type & ~0x80) != XCB_SELECTION_REQUEST)
            return;
        const auto *request = reinterpret_cast<const xcb_selection_request_event_t *>(event);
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
        if (target == m_atoms["TARGETS"]) {
            const xcb_atom_t targets[] = {m_atoms["TARGETS"], m_atoms["TIMESTAMP"],
                                          m_atoms["UTF8_STRING"], m_atoms["text/plain"]};
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, requestor, property,
                                XCB_ATOM_ATOM, 32, 4, targets);
        } else if (target == m_atoms["TIMESTAMP"]) {
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, requestor, property,
                                XCB_ATOM_INTEGER, 32, 1, &m_time);
        } else if (target == m_atoms["UTF8_STRING"] || target == m_atoms["text/plain"]) {
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, requestor, property, target, 8,
                                uint32_t(m_text.size()), m_text.constData());
        } else {
            return XCB_ATOM_NONE;
        }
        return property;
    }

    xcb_connection_t *m_connection;
    xcb_window_t m_window = XCB_WINDOW_NONE;
    QHash<QByteArray, xcb_atom_t> m_atoms;
    xcb_timestamp_t m_time = XCB_CURRENT_TIME;
    QByteArray m_text;
};

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    QClipboard *clipboard = QGuiApplication::clipboard();

    if (arguments.value(0) == QLatin1String("--copies")) {
        RepeatedOwner owner;
        if (!owner.isValid()) {
            std::fprintf(stderr, "clipboard_owner: no display\n");
            return 2;
        }
        const int copies = arguments.value(1).toInt();
        const int gap = arguments.value(3).toInt();
        for (int number = 1; number <= copies; ++number) {
            owner.take(QStringLiteral("copy %1").arg(number).toUtf8());
            announce(number);
            owner.serveFor(gap);
        }
        owner.serveFor(-1);
        return 0;
    }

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
