/*
 * Grabs key chords on its own display connection and turns the server's key events into pressed
 * signals. grab works out the key code and modifier mask, then grabs each Lock/NumLock variant one
 * at a time, checking each, and keeps either all of them or none. Events arrive through a socket
 * notifier; after any round trip a queued call reads them as well. Presses are matched exactly
 * against the grabs, and m_down, filled on a press and emptied on a release, turns repeats of a
 * held key into nothing.
 */
#include "platform/X11KeyGrabber.h"

#include "platform/PlatformLog.h"
#include "platform/X11Reply.h"

#include <QSocketNotifier>

#include <X11/keysym.h>
#include <cstdlib>
// The XKB header names a field after a C++ keyword.
#define explicit xkbExplicit
#include <xcb/xkb.h>
#undef explicit

namespace {

// The core protocol's BadAccess error code, which a grab gets when another client already holds
// it.
constexpr uint8_t badAccess = 10;

} // namespace

X11KeyGrabber::X11KeyGrabber(QObject *parent)
    : KeyGrabber(parent)
{
    // A null display name means the one the DISPLAY environment variable names.
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    // xcb_connect returns an object even when it fails, and that object must still be
    // disconnected; m_x11 stays empty, so every grab reports Unavailable.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        qCWarning(platformLog, "key grab: the display cannot be reached");
        return;
    }
    m_x11 = X11Connection(connection);
    m_detectsAutoRepeat = askForDetectableAutoRepeat();
    if (!m_detectsAutoRepeat)
        qCWarning(platformLog, "key grab: the server cannot report a held key as one press");
    m_notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection),
                                                   QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &X11KeyGrabber::readEvents);
}

X11KeyGrabber::~X11KeyGrabber()
{
    if (!m_x11)
        return;
    // The notifier goes first so it never watches the socket of a closed connection.
    m_notifier.reset();
    xcb_disconnect(m_x11->raw());
}

bool X11KeyGrabber::askForDetectableAutoRepeat() const
{
    xcb_connection_t *connection = m_x11->raw();
    X11Reply<xcb_xkb_use_extension_reply_t> use(xcb_xkb_use_extension_reply(
        connection, xcb_xkb_use_extension(connection, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION),
        nullptr));
    // Per-client flags can only be changed once the XKB extension has been enabled for this
    // connection.
    if (!use || !use->supported)
        return false;
    constexpr uint32_t detectable = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    // Both the change mask and the value hold the flag, which turns it on; the reply must show it
    // both supported and now set.
    X11Reply<xcb_xkb_per_client_flags_reply_t> flags(
        xcb_xkb_per_client_flags_reply(connection,
                                       xcb_xkb_per_client_flags(connection, XCB_XKB_ID_USE_CORE_KBD,
                                                                detectable, detectable, 0, 0, 0),
                                       nullptr));
    return flags && (flags->supported & detectable) && (flags->value & detectable);
}

std::optional<quint16> X11KeyGrabber::modifierMask(KeyModifiers modifiers) const
{
    quint16 mask = 0;
    if (modifiers & KeyModifier::Shift)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & KeyModifier::Control)
        mask |= XCB_MOD_MASK_CONTROL;
    // Alt and Super have no fixed bit: their bits are found through the modifier mapping of the
    // left keys, and a keyboard that maps neither makes the chord inexpressible.
    for (auto [modifier, keysym] :
         {std::pair{KeyModifier::Alt, XK_Alt_L}, std::pair{KeyModifier::Super, XK_Super_L}}) {
        if (!(modifiers & modifier))
            continue;
        const quint16 bit = m_x11->modifierMaskOf(keysym);
        if (bit == 0)
            return std::nullopt;
        mask |= bit;
    }
    return mask;
}

QList<quint16> X11KeyGrabber::lockVariants() const
{
    const quint16 numLock = m_x11->modifierMaskOf(XK_Num_Lock);
    // Four variants: none, Caps Lock, NumLock, both; only two when no key is mapped to NumLock.
    QList<quint16> variants{0, XCB_MOD_MASK_LOCK};
    if (numLock != 0)
        variants += {numLock, quint16(numLock | XCB_MOD_MASK_LOCK)};
    return variants;
}

GrabResult X11KeyGrabber::grab(const KeyChord &chord)
{
    if (!m_x11)
        return GrabResult::Unavailable;
    const xcb_keycode_t keycode = m_x11->keycodeOf(chord.keysym);
    const std::optional<quint16> modifiers = modifierMask(chord.modifiers);
    // The look-ups above were round trips, so it runs before the early return and covers every
    // path.
    readEventsLater();
    if (keycode == XCB_NO_SYMBOL || !modifiers)
        return GrabResult::UnknownKey;

    QList<quint16> granted;
    GrabResult result = GrabResult::Grabbed;
    for (const quint16 variant : lockVariants()) {
        const quint16 withVariant = *modifiers | variant;
        // Each grab is checked at once, which waits for the server's answer; for example, if the
        // third variant gets BadAccess, the two granted are ungrabbed and the result is Taken.
        xcb_generic_error_t *error = xcb_request_check(
            m_x11->raw(), xcb_grab_key_checked(m_x11->raw(), 1, m_x11->root(), withVariant, keycode,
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
        // No round trip follows, so the ungrabs must be flushed to reach the server.
        xcb_flush(m_x11->raw());
        return result;
    }
    for (const quint16 variant : std::as_const(granted))
        m_grabs.append({chord, keycode, variant});
    return GrabResult::Grabbed;
}

void X11KeyGrabber::ungrab(const KeyChord &chord)
{
    if (!m_x11)
        return;
    // Going backwards keeps removeAt from shifting a grab that is still to be checked.
    for (qsizetype index = m_grabs.size() - 1; index >= 0; --index) {
        if (m_grabs.at(index).chord == chord) {
            ungrabKey(m_grabs.at(index).keycode, m_grabs.at(index).modifiers);
            m_grabs.removeAt(index);
        }
    }
    // A round trip: once it returns the server has released the keys, so another client
    // can take them at once.
    std::free(xcb_get_input_focus_reply(m_x11->raw(), xcb_get_input_focus(m_x11->raw()), nullptr));
    readEventsLater();
}

void X11KeyGrabber::ungrabKey(xcb_keycode_t keycode, quint16 modifiers)
{
    xcb_ungrab_key(m_x11->raw(), keycode, m_x11->root(), modifiers);
}

void X11KeyGrabber::readEventsLater()
{
    QMetaObject::invokeMethod(this, &X11KeyGrabber::readEvents, Qt::QueuedConnection);
}

void X11KeyGrabber::readEvents()
{
    while (X11Reply<xcb_generic_event_t> event{xcb_poll_for_event(m_x11->raw())}) {
        // The top bit marks an event sent by another client, and it is cleared before the type is
        // compared.
        const uint8_t type = event->response_type & ~0x80;
        // Press and release events share one layout; the cast is only read for those two types.
        const auto &key = *reinterpret_cast<const xcb_key_press_event_t *>(event.get());
        if (type == XCB_KEY_PRESS)
            pressedKey(key);
        else if (type == XCB_KEY_RELEASE)
            m_down.remove(key.detail);
    }
    // A dead connection makes every poll return null; the warning is given once and the socket is
    // no longer watched.
    if (xcb_connection_has_error(m_x11->raw()) && m_notifier->isEnabled()) {
        qCWarning(platformLog, "key grab: the display closed the connection");
        m_notifier->setEnabled(false);
    }
}

void X11KeyGrabber::pressedKey(const xcb_key_press_event_t &key)
{
    // A repeat of a held key; its modifiers may have changed since the press.
    if (m_down.contains(key.detail))
        return;
    // Only the modifier bits; pointer buttons and layout groups do not matter.
    const quint16 state = key.state & 0xff;
    for (const Grab &grab : std::as_const(m_grabs)) {
        // Each lock variant was grabbed on its own, so the state equals one of them exactly:
        // Control+Alt with NumLock on Mod2 gives 4 | 8 | 16 = 28.
        if (grab.keycode == key.detail && grab.modifiers == state) {
            m_down.insert(key.detail);
            // The server's timestamp of the press is kept for lastPressTime.
            m_lastPressTime = key.time;
            emit pressed(grab.chord);
            return;
        }
    }
}

#include "moc_X11KeyGrabber.cpp"
