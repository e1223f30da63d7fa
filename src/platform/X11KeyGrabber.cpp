#include "platform/X11KeyGrabber.h"

#include <QCoreApplication>

#include <X11/keysym.h>
#include <cstdlib>

namespace {

constexpr uint8_t badAccess = 10;

} // namespace

X11KeyGrabber::X11KeyGrabber(const X11Connection &connection, QObject *parent)
    : KeyGrabber(parent)
    , m_x11(connection)
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11KeyGrabber::~X11KeyGrabber()
{
    for (const Grab &grab : std::as_const(m_grabs))
        ungrabKey(grab.keycode, grab.modifiers);
    xcb_flush(m_x11.raw());
}

std::optional<quint16> X11KeyGrabber::modifierMask(KeyModifiers modifiers) const
{
    quint16 mask = 0;
    if (modifiers & KeyModifier::Shift)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & KeyModifier::Control)
        mask |= XCB_MOD_MASK_CONTROL;
    for (auto [modifier, keysym] :
         {std::pair{KeyModifier::Alt, XK_Alt_L}, std::pair{KeyModifier::Super, XK_Super_L}}) {
        if (!(modifiers & modifier))
            continue;
        const quint16 bit = m_x11.modifierMaskOf(keysym);
        if (bit == 0)
            return std::nullopt;
        mask |= bit;
    }
    return mask;
}

QList<quint16> X11KeyGrabber::lockVariants() const
{
    const quint16 numLock = m_x11.modifierMaskOf(XK_Num_Lock);
    QList<quint16> variants{0, XCB_MOD_MASK_LOCK};
    if (numLock != 0)
        variants += {numLock, quint16(numLock | XCB_MOD_MASK_LOCK)};
    return variants;
}

GrabResult X11KeyGrabber::grab(const KeyChord &chord)
{
    const xcb_keycode_t keycode = m_x11.keycodeOf(chord.keysym);
    const std::optional<quint16> modifiers = modifierMask(chord.modifiers);
    if (keycode == XCB_NO_SYMBOL || !modifiers)
        return GrabResult::UnknownKey;

    QList<quint16> granted;
    GrabResult result = GrabResult::Grabbed;
    for (const quint16 variant : lockVariants()) {
        const quint16 withVariant = *modifiers | variant;
        xcb_generic_error_t *error = xcb_request_check(
            m_x11.raw(), xcb_grab_key_checked(m_x11.raw(), 1, m_x11.root(), withVariant, keycode,
                                              XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        if (error) {
            result = error->error_code == badAccess ? GrabResult::Taken : GrabResult::Unavailable;
            std::free(error);
            break;
        }
        granted.append(withVariant);
    }
    if (result != GrabResult::Grabbed) {
        for (const quint16 variant : std::as_const(granted))
            ungrabKey(keycode, variant);
        xcb_flush(m_x11.raw());
        return result;
    }
    for (const quint16 variant : std::as_const(granted))
        m_grabs.append({chord, keycode, variant});
    return GrabResult::Grabbed;
}

void X11KeyGrabber::ungrab(const KeyChord &chord)
{
    for (qsizetype index = m_grabs.size() - 1; index >= 0; --index) {
        if (m_grabs.at(index).chord == chord) {
            ungrabKey(m_grabs.at(index).keycode, m_grabs.at(index).modifiers);
            m_grabs.removeAt(index);
        }
    }
    // A round trip: once it returns the server has released the keys, so another client
    // can take them at once.
    std::free(xcb_get_input_focus_reply(m_x11.raw(), xcb_get_input_focus(m_x11.raw()), nullptr));
}

void X11KeyGrabber::ungrabKey(xcb_keycode_t keycode, quint16 modifiers)
{
    xcb_ungrab_key(m_x11.raw(), keycode, m_x11.root(), modifiers);
}

bool X11KeyGrabber::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    const uint8_t type = event->response_type & ~0x80;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    const auto *key = reinterpret_cast<const xcb_key_press_event_t *>(event);
    if (key->event != m_x11.root())
        return false;
    if (type == XCB_KEY_RELEASE) {
        m_held.remove(key->detail);
        return false;
    }
    // Only the modifier bits; pointer buttons and layout groups do not matter.
    const quint16 state = key->state & 0xff;
    for (const Grab &grab : std::as_const(m_grabs)) {
        if (grab.keycode == key->detail && grab.modifiers == state) {
            if (m_held.contains(key->detail))
                return true;
            m_held.insert(key->detail);
            m_lastPressTime = key->time;
            emit pressed(grab.chord);
            return true;
        }
    }
    return false;
}

#include "moc_X11KeyGrabber.cpp"
