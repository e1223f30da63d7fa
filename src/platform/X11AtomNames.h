#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>

#include <xcb/xcb.h>

// Atoms by name and names by atom on one connection, each asked of the server once.
class X11AtomNames
{
public:
    explicit X11AtomNames(xcb_connection_t *connection);

    xcb_atom_t atom(const QByteArray &name);
    // Empty for an atom the server does not know.
    QByteArray nameOf(xcb_atom_t atom);
    // Asks for every unknown name at once: one round trip however many there are.
    void learn(const QList<xcb_atom_t> &atoms);

private:
    xcb_connection_t *m_connection;
    QHash<QByteArray, xcb_atom_t> m_atoms;
    QHash<xcb_atom_t, QByteArray> m_names;
};
