/*
 * Caches atoms and names in both directions for one X connection, so each is asked of the server
 * at most once: atom() interns a name, nameOf() and learn() fetch names, and learn() batches every
 * unknown atom into one exchange.
 */
#include "platform/X11AtomNames.h"

#include "platform/X11Reply.h"

#include <utility>

X11AtomNames::X11AtomNames(xcb_connection_t *connection)
    : m_connection(connection)
{}

xcb_atom_t X11AtomNames::atom(const QByteArray &name)
{
    if (const auto found = m_atoms.constFind(name); found != m_atoms.constEnd())
        return *found;
    // only_if_exists is 0, so the server creates the atom when the name is new.
    X11Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, name.size(), name.constData()), nullptr));
    // A failed request is cached as XCB_ATOM_NONE and is not asked again.
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    m_atoms.insert(name, atom);
    m_names.insert(atom, name);
    return atom;
}

QByteArray X11AtomNames::nameOf(xcb_atom_t atom)
{
    learn({atom});
    return m_names.value(atom);
}

void X11AtomNames::learn(const QList<xcb_atom_t> &atoms)
{
    QList<std::pair<xcb_atom_t, xcb_get_atom_name_cookie_t>> asked;
    for (const xcb_atom_t atom : atoms) {
        // Every request is sent before any reply is awaited, which keeps the whole batch to one
        // round trip.
        if (!m_names.contains(atom))
            asked.append({atom, xcb_get_atom_name(m_connection, atom)});
    }
    for (const auto &[atom, cookie] : asked) {
        X11Reply<xcb_get_atom_name_reply_t> reply(
            xcb_get_atom_name_reply(m_connection, cookie, nullptr));
        const QByteArray name = reply ? QByteArray(xcb_get_atom_name_name(reply.get()),
                                                   xcb_get_atom_name_name_length(reply.get()))
                                      : QByteArray();
        // Empty names are cached too, so an atom the server does not know is not asked for twice.
        m_names.insert(atom, name);
        if (!name.isEmpty())
            m_atoms.insert(name, atom);
    }
}
