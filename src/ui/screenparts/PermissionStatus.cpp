/*
 * Polls three permission states. Copies come from a supplied function, auto-paste from a trusted
 * check, and notifications from an asynchronous Notifications query. start() begins a chain of
 * passes, and each pass arms the clock for another period only after refresh() has reported back.
 * stop() bumps a generation counter, so any callback still in flight compares its generation and
 * returns. set() emits changed() only when a stored value actually moves.
 */
#include "ui/screenparts/PermissionStatus.h"

#include "capture/CaptureController.h"
#include "platform/Notifications.h"

#include <QPointer>

PermissionStatus::State PermissionStatus::copiesState(ClipboardAccess access, bool capturing)
{
    switch (access) {
    case ClipboardAccess::AlwaysAllow:
        return State::Granted;
    case ClipboardAccess::AlwaysDeny:
        return State::Blocked;
    case ClipboardAccess::Default:
    case ClipboardAccess::Ask:
        break;
    }
    // Default and Ask defer to capture: Ask with capture running reads Granted, and Ask without it
    // reads Pending.
    return capturing ? State::Granted : State::Pending;
}

std::function<PermissionStatus::State()>
PermissionStatus::copiesOf(const CaptureController &capture)
{
    // If the controller is destroyed, the returned function reads Pending instead of touching it.
    const QPointer<const CaptureController> watched(&capture);
    return [watched] {
        return watched ? copiesState(watched->access(), watched->isCapturing()) : State::Pending;
    };
}

PermissionStatus::PermissionStatus(Sources sources, QObject *parent)
    : QObject(parent)
    , m_sources(std::move(sources))
{}

PermissionStatus::~PermissionStatus() = default;

void PermissionStatus::start()
{
    if (m_running)
        return;
    m_running = true;
    // A fresh generation, so callbacks from an earlier start and stop no longer match.
    pass(++m_generation);
}

void PermissionStatus::stop()
{
    m_running = false;
    ++m_generation;
    // Dropping the pending wait stops the next timed pass. A reading already in flight still
    // finishes, but its generation check arms nothing.
    m_wait.reset();
}

void PermissionStatus::pass(int generation)
{
    const QPointer<PermissionStatus> self(this);
    refresh([self, generation] {
        // The object is gone, or stop() or a restart came in between: the chain ends here.
        if (!self || generation != self->m_generation)
            return;
        self->m_wait =
            self->m_sources.clock->after(period, [self, generation] { self->pass(generation); });
    });
}

void PermissionStatus::refresh(std::function<void()> done)
{
    // Without a copies source, the copies state keeps its previous value.
    if (m_sources.copies)
        set(m_copies, m_sources.copies());
    set(m_autoPaste, m_sources.trusted && m_sources.trusted() ? State::Granted : State::Pending);
    // With no notification service object the state reads Pending, and done runs at once rather
    // than later.
    if (!m_sources.notifications) {
        set(m_notifications, State::Pending);
        if (done)
            done();
        return;
    }
    const QPointer<PermissionStatus> self(this);
    m_sources.notifications->isAuthorized([self, done = std::move(done)](bool authorized) {
        if (!self)
            return;
        self->set(self->m_notifications, authorized ? State::Granted : State::Pending);
        // A granted reading clears an earlier failed request. A denied one leaves the flag as it
        // was.
        if (authorized)
            self->setNotificationsUnavailable(false);
        if (done)
            done();
    });
}

void PermissionStatus::requestNotifications()
{
    if (!m_sources.notifications) {
        // Nothing to ask, so the request counts as failed straight away.
        setNotificationsUnavailable(true);
        return;
    }
    const QPointer<PermissionStatus> self(this);
    m_sources.notifications->requestNotifications([self](bool started) {
        if (self)
            self->setNotificationsUnavailable(!started);
    });
}

void PermissionStatus::setNotificationsUnavailable(bool unavailable)
{
    if (m_notificationsUnavailable == unavailable)
        return;
    m_notificationsUnavailable = unavailable;
    emit changed();
}

void PermissionStatus::set(State &field, State value)
{
    if (field == value)
        return;
    field = value;
    emit changed();
}

#include "moc_PermissionStatus.cpp"
