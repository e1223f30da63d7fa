/*
 * Wraps an xcb connection with blocking look-ups: each method sends one request and waits for its
 * reply, and a failed reply gives an empty, none or zero result instead of an error. Atom names
 * are cached per object, so each name costs at most one round trip. The window look-ups build on
 * property: cardinal reads its first four bytes, windowProperty reads those as a window, and
 * windowManagerRunning follows the root's check window back to itself.
 */
#include "platform/X11Connection.h"

#include "platform/X11Reply.h"

#include <QGuiApplication>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb_keysyms.h>

namespace {

struct KeySymbolsDeleter
{
    void operator()(xcb_key_symbols_t *symbols) const { xcb_key_symbols_free(symbols); }
};

} // namespace

std::optional<X11Connection> X11Connection::ofApplication()
{
    // qGuiApp is null before a QGuiApplication exists, and nativeInterface gives null on any
    // platform other than xcb.
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return std::nullopt;
    return X11Connection(x11->connection());
}

// The root is taken from the first screen the server lists in its setup.
X11Connection::X11Connection(xcb_connection_t *connection)
    : m_connection(connection)
    , m_root(xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root)
{}

xcb_atom_t X11Connection::atom(const char *name) const
{
    const QByteArray key(name);
    if (auto found = m_atoms.constFind(key); found != m_atoms.constEnd())
        return *found;
    // With only_if_exists 0 the server creates the atom when the name is new, so a reply names a
    // real atom.
    X11Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, key.size(), key.constData()), nullptr));
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    // A failed look-up is cached as XCB_ATOM_NONE as well, so the same name is not asked for
    // again.
    m_atoms.insert(key, atom);
    return atom;
}

QByteArray X11Connection::property(xcb_window_t window, const char *name) const
{
    // 4096 longs are 16384 bytes; anything longer is cut there, and the property is read without
    // being deleted.
    constexpr uint32_t maxLongs = 4096;
    X11Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(m_connection,
                               xcb_get_property(m_connection, 0, window, atom(name),
                                                XCB_GET_PROPERTY_TYPE_ANY, 0, maxLongs),
                               nullptr));
    // The server answers an absent property with type NONE and no value.
    if (!reply || reply->type == XCB_ATOM_NONE)
        return {};
    return QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

std::optional<quint32> X11Connection::cardinal(xcb_window_t window, const char *name) const
{
    const QByteArray value = property(window, name);
    // memcpy reads the first four bytes whatever their alignment; for example, a value of two
    // bytes gives none.
    if (value.size() < qsizetype(sizeof(quint32)))
        return std::nullopt;
    quint32 number = 0;
    std::memcpy(&number, value.constData(), sizeof number);
    return number;
}

std::optional<xcb_window_t> X11Connection::windowProperty(xcb_window_t window,
                                                          const char *name) const
{
    const std::optional<quint32> value = cardinal(window, name);
    // A value of 0 is XCB_WINDOW_NONE and names no window.
    if (!value || *value == XCB_WINDOW_NONE)
        return std::nullopt;
    return xcb_window_t(*value);
}

bool X11Connection::windowExists(xcb_window_t window) const
{
    X11Reply<xcb_get_window_attributes_reply_t> reply(xcb_get_window_attributes_reply(
        m_connection, xcb_get_window_attributes(m_connection, window), nullptr));
    // The reply is null when the server answers with an error, which it does for a window that no
    // longer exists.
    return reply != nullptr;
}

xcb_window_t X11Connection::parentOf(xcb_window_t window) const
{
    X11Reply<xcb_query_tree_reply_t> reply(
        xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr));
    // For the root itself the parent is XCB_WINDOW_NONE, which ends a walk up the tree.
    return reply ? reply->parent : xcb_window_t(XCB_WINDOW_NONE);
}

bool X11Connection::windowManagerRunning() const
{
    const std::optional<xcb_window_t> check = windowProperty(m_root, "_NET_SUPPORTING_WM_CHECK");
    // For example, the root names window 0x1a00005; that window's own property must also name
    // 0x1a00005, else the announcement is stale.
    return check && windowProperty(*check, "_NET_SUPPORTING_WM_CHECK") == check;
}

xcb_keycode_t X11Connection::keycodeOf(quint32 keysym) const
{
    // The key symbol table is fetched again on each call, so it reflects the keyboard mapping at
    // that moment.
    std::unique_ptr<xcb_key_symbols_t, KeySymbolsDeleter> symbols(
        xcb_key_symbols_alloc(m_connection));
    X11Reply<xcb_keycode_t> codes(xcb_key_symbols_get_keycode(symbols.get(), keysym));
    // The look-up returns a list of key codes that the caller frees; only its first entry is used.
    return codes ? codes.get()[0] : XCB_NO_SYMBOL;
}

quint16 X11Connection::modifierMaskOf(quint32 keysym) const
{
    const xcb_keycode_t wanted = keycodeOf(keysym);
    if (wanted == XCB_NO_SYMBOL)
        return 0;
    X11Reply<xcb_get_modifier_mapping_reply_t> reply(xcb_get_modifier_mapping_reply(
        m_connection, xcb_get_modifier_mapping(m_connection), nullptr));
    if (!reply)
        return 0;
    const xcb_keycode_t *codes = xcb_get_modifier_mapping_keycodes(reply.get());
    // The mapping holds eight rows (Shift, Lock, Control, Mod1 to Mod5), each
    // keycodes_per_modifier wide; a key in row 3 gives mask 1 << 3 = 8.
    const int perRow = reply->keycodes_per_modifier;
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < perRow; ++column) {
            if (codes[row * perRow + column] == wanted)
                return quint16(1u << row);
        }
    }
    return 0;
}

QList<xcb_keycode_t> X11Connection::modifierKeycodes() const
{
    X11Reply<xcb_get_modifier_mapping_reply_t> reply(xcb_get_modifier_mapping_reply(
        m_connection, xcb_get_modifier_mapping(m_connection), nullptr));
    QList<xcb_keycode_t> keycodes;
    if (!reply)
        return keycodes;
    const xcb_keycode_t *codes = xcb_get_modifier_mapping_keycodes(reply.get());
    // Empty slots hold 0, and a key can sit in more than one row, so both are filtered out.
    const int count = xcb_get_modifier_mapping_keycodes_length(reply.get());
    for (int index = 0; index < count; ++index) {
        if (codes[index] != XCB_NO_SYMBOL && !keycodes.contains(codes[index]))
            keycodes.append(codes[index]);
    }
    return keycodes;
}
