#include "capture/HotKey.h"

#include "capture/KeyCodeTable.h"

#include <QHash>

namespace {

quint32 nextID = 1;

// The hot keys not yet unregistered, by identifier. Main thread only.
QHash<quint32, HotKey *> &registry()
{
    static QHash<quint32, HotKey *> hotKeys;
    return hotKeys;
}

} // namespace

HotKey::HotKey(const Combo &combo, std::function<void()> action, KeyGrabber &grabber)
    : m_id(nextID++)
    , m_action(std::move(action))
    , m_grabber(&grabber)
    , m_chord(KeyCodeTable::chordOf(combo))
{
    registry().insert(m_id, this);
    if (!m_chord)
        return;
    m_result = grabber.grab(*m_chord);
    m_registered = m_result == GrabResult::Grabbed;
    if (m_registered) {
        m_connection = QObject::connect(&grabber, &KeyGrabber::pressed, &grabber,
                                        [this](const KeyChord &chord) { onPressed(chord); });
    }
}

HotKey::~HotKey()
{
    unregister();
}

void HotKey::unregister()
{
    if (!registry().contains(m_id))
        return;
    registry().remove(m_id);
    QObject::disconnect(m_connection);
    if (m_registered && m_grabber)
        m_grabber->ungrab(*m_chord);
    m_registered = false;
}

// The action runs on a later turn of the event loop, never inside the event's
// dispatch, and only if the hot key is still registered by then.
void HotKey::onPressed(const KeyChord &chord) const
{
    if (chord != *m_chord)
        return;
    QMetaObject::invokeMethod(
        m_grabber,
        [id = m_id] {
            if (HotKey *hotKey = registry().value(id))
                hotKey->m_action();
        },
        Qt::QueuedConnection);
}
