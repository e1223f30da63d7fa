#pragma once

#include "base/Clock.h"
#include "platform/Clipboard.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

class CaptureController;
class Notifications;

// What the desktop lets the application do, read again every second while a screen that
// shows it is open: keep what the user copies, paste for the user, and post notifications.
// Every state reads "pending" until the first reading. Main thread only; changed() follows
// a reading that changed something.
class PermissionStatus : public QObject
{
    Q_OBJECT

public:
    enum class State { Granted, Pending, Blocked, NotNeeded };

    static constexpr std::chrono::milliseconds period{1000};

    // Where each state is read from.
    struct Sources
    {
        std::function<State()> copies;
        // Whether keystrokes can be typed for the user (the XTest extension).
        std::function<bool()> trusted;
        Notifications *notifications = nullptr;
        Clock *clock = &SystemClock::shared();
    };

    // Reading copies is never refused by a setting here: it counts as allowed once capture
    // runs, and as not yet before.
    static State copiesState(ClipboardAccess access, bool capturing);
    static std::function<State()> copiesOf(const CaptureController &capture);

    explicit PermissionStatus(Sources sources, QObject *parent = nullptr);
    ~PermissionStatus() override;

    State copies() const { return m_copies; }
    State autoPaste() const { return m_autoPaste; }
    State notifications() const { return m_notifications; }

    // Reads at once, then a second after each reading has come in, until stop(). A second
    // start() while running does nothing.
    void start();
    void stop();
    bool running() const { return m_running; }

    // One reading of the three states; done runs once the last answer is in.
    void refresh(std::function<void()> done = {});

    // There is no notification settings page to open on this desktop.
    static void openNotificationSettings() {}
    // Asks the bus to start a notification service; the next reading shows the outcome.
    void requestNotifications();
    // The last request found no notification service to start, and no reading has found
    // one since.
    bool notificationsUnavailable() const { return m_notificationsUnavailable; }

signals:
    void changed();

private:
    void pass(int generation);
    void set(State &field, State value);
    void setNotificationsUnavailable(bool unavailable);

    Sources m_sources;
    State m_copies = State::Pending;
    State m_autoPaste = State::Pending;
    State m_notifications = State::Pending;
    bool m_notificationsUnavailable = false;
    bool m_running = false;
    int m_generation = 0;
    std::unique_ptr<Clock::Wait> m_wait;
};
