#pragma once

#include "platform/Clipboard.h"

#include <QHash>
#include <QObject>
#include <QSocketNotifier>

#include <functional>
#include <memory>
#include <optional>
#include <vector>
#include <xcb/xcb.h>

// Watches and reads the X11 clipboard on a connection of its own, so that neither waits on
// the application's event handling. The server announces every change of owner (XFixes)
// with the time the owner took the clipboard; a read asks the owner for its TIMESTAMP, then
// its formats, then in one pass for every format wanted and, when the owner told its time,
// its TIMESTAMP again. A copy made by the application itself is read from the application's
// own memory: the server would ask this very thread for it.
class X11ClipboardReader final : public QObject
{
    Q_OBJECT

public:
    // How long a read waits for an owner that has fallen silent: no answer, and no piece of
    // an incremental transfer. A large copy from a slow owner may take longer in all.
    static constexpr int silenceLimitMs = 2'000;

    // What the application offers while one of its windows owns the clipboard, without a
    // round trip to itself; none for a copy that is not to be read.
    using OwnContent =
        std::function<std::optional<ClipboardSnapshot>(const Clipboard::FormatChooser &choose)>;

    // None when the display cannot be reached or lacks XFixes. Windows of the given
    // connection (the application's) count as our own: their content is never asked of the
    // server.
    static std::unique_ptr<X11ClipboardReader> open(xcb_connection_t *application);
    ~X11ClipboardReader() override;

    // Steps once for every change of owner.
    qint64 changeCount() const { return m_changeCount; }
    // Whose copy it is is told by the owner the latest notice names, once every notice the
    // server has sent is in: Qt may not have heard yet that another program took over.
    std::optional<ClipboardSnapshot> read(const Clipboard::FormatChooser &choose,
                                          const OwnContent &own);

signals:
    void changed();

private:
    // One format asked of the owner, and what came of it.
    struct Transfer
    {
        xcb_atom_t target;
        xcb_atom_t property;
        QString format; // the name it is read for, if it is content
        bool done = false;
        bool incremental = false;
        xcb_atom_t type = XCB_ATOM_NONE;
        uint8_t itemBits = 0; // the property's format
        std::optional<QByteArray> data;
    };

    struct Property
    {
        xcb_atom_t type;
        uint8_t itemBits;
        QByteArray value;
    };

    X11ClipboardReader(xcb_connection_t *connection, quint32 ownBase, quint32 ownMask);
    bool setUp();
    xcb_atom_t atom(const QByteArray &name);
    QByteArray nameOf(xcb_atom_t atom);
    void requestNames(const QList<xcb_atom_t> &atoms);

    bool transfer(std::vector<Transfer> &transfers);
    void drain();
    void catchUp();
    bool isOurs(xcb_window_t window) const;
    // Each gives true when the event moved one of the transfers on.
    bool handle(const xcb_generic_event_t *event, std::vector<Transfer> *transfers);
    bool received(const xcb_selection_notify_event_t *notice, std::vector<Transfer> &transfers);
    bool receivedChunk(const xcb_property_notify_event_t *notice, std::vector<Transfer> &transfers);
    std::optional<Property> takeProperty(xcb_atom_t property);
    void renewWindow();
    std::optional<ClipboardSnapshot> readNow(const Clipboard::FormatChooser &choose,
                                             const OwnContent &own);
    std::optional<ClipboardSnapshot> readOwn(const Clipboard::FormatChooser &choose,
                                             const OwnContent &own);
    static std::optional<ClipboardSnapshot> dropped();
    void announceLater();

    std::vector<Transfer> contentTransfers(const Transfer &offer,
                                           const Clipboard::FormatChooser &choose,
                                           QStringList &formats);
    QStringList formatsOf(const QList<xcb_atom_t> &targets, QHash<QString, xcb_atom_t> &targetOf);
    static QByteArray utf8Text(const Transfer &transfer);
    static std::optional<quint32> timeOf(const Transfer &transfer);

    xcb_connection_t *m_connection;
    const quint32 m_ownBase;
    const quint32 m_ownMask;
    xcb_window_t m_window = XCB_WINDOW_NONE;
    uint8_t m_firstXFixesEvent = 0;
    xcb_atom_t m_clipboard = XCB_ATOM_NONE;
    QHash<QByteArray, xcb_atom_t> m_atoms;
    QHash<xcb_atom_t, QByteArray> m_names;
    xcb_window_t m_owner = XCB_WINDOW_NONE;
    quint32 m_noticeTime = 0;
    qint64 m_changeCount = 0;
    bool m_announcePending = false;
    std::unique_ptr<QSocketNotifier> m_notifier;
};
