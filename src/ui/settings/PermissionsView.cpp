/*
 * Shows three permission rows fed by one PermissionStatus. follow() runs on construction and on
 * every changed signal, setting each row's state and rebuilding a row's button only when the
 * action it needs differs from the last one. The status is started on show and stopped on hide.
 * Start records the capture introduction, then rereads the copies row on a queued call.
 */
#include "ui/settings/PermissionsView.h"

#include "capture/CaptureController.h"
#include "ui/screenparts/PermissionRow.h"
#include "ui/settings/SettingsForm.h"
#include "ui/settings/SettingsSection.h"

#include <QPushButton>
#include <QVBoxLayout>

using State = PermissionStatus::State;

PermissionsView::PermissionsView(CaptureController &capture, PermissionStatus::Sources sources,
                                 QWidget *parent)
    : QWidget(parent)
    , m_capture(capture)
    , m_status(new PermissionStatus(std::move(sources), this))
    , m_copies(new PermissionRow(tr("Read what you copy"),
                                 tr("The one Quillmoor can't work without. macOS calls it Paste "
                                    "from Other Apps.")))
    , m_paste(new PermissionRow(tr("Paste into the front app"),
                                tr("Lets the quick panel and Return paste for you. Without it the "
                                   "clip goes on the clipboard and you press ⌘V.")))
    , m_notifications(new PermissionRow(tr("Notifications"), notificationsDetail(false)))
{
    auto *section = new SettingsSection;
    section->addRow(m_copies);
    section->addRow(m_paste);
    section->addRow(m_notifications);
    section->setFooter(
        tr("Passwords, keys and codes you copy stay on this Mac whatever you allow here."));
    auto *form = new SettingsForm(this);
    form->addSection(section);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form);

    // Nothing here can grant the trust: the button only asks again.
    auto *checkAgain = new QPushButton(tr("Open Settings…", "paste"));
    // The context object is m_status, so the connection goes with it.
    connect(checkAgain, &QPushButton::clicked, m_status, [this] { m_status->refresh(); });
    m_paste->setAction(checkAgain);
    connect(m_status, &PermissionStatus::changed, this, &PermissionsView::follow);
    follow();
}

void PermissionsView::follow()
{
    followCopies();
    // The paste row keeps its one fixed button, so only its state changes here.
    m_paste->setState(m_status->autoPaste());
    followNotifications();
}

PermissionsView::CopiesAction PermissionsView::copiesAction() const
{
    if (m_status->copies() == State::Blocked)
        return CopiesAction::OpenSettings;
    // Blocked wins: a blocked read gives OpenSettings even before the introduction; otherwise
    // Start while the introduction is still needed, else None.
    return m_capture.needsIntro() ? CopiesAction::Start : CopiesAction::None;
}

// The control is made again only when it changes, so a focused button keeps its focus.
void PermissionsView::followCopies()
{
    m_copies->setState(m_status->copies());
    const CopiesAction action = copiesAction();
    // m_copiesAction starts at None, so a first reading of None builds nothing.
    if (action == m_copiesAction)
        return;
    m_copiesAction = action;
    // With None the button stays null and setAction is given nullptr.
    QPushButton *button = nullptr;
    if (action == CopiesAction::OpenSettings) {
        button = new QPushButton(tr("Open Settings…"));
        connect(button, &QPushButton::clicked, this,
                [] { CaptureController::openPrivacySettings(); });
    } else if (action == CopiesAction::Start) {
        button = new QPushButton(tr("Start"));
        connect(button, &QPushButton::clicked, this, &PermissionsView::start);
    }
    m_copies->setAction(button);
}

QString PermissionsView::notificationsDetail(bool unavailable)
{
    if (unavailable)
        return tr("Notifications aren't available here: this desktop has no notification "
                  "service. A skill your phone sends shows as a note by the tray icon instead.");
    return tr("Tells you when your iPhone sends a skill to install on this Mac.");
}

void PermissionsView::followNotifications()
{
    m_notifications->setState(m_status->notifications());
    // State and detail are set on every reading; only the button waits for a change.
    m_notifications->setDetail(notificationsDetail(m_status->notificationsUnavailable()));
    const bool blocked = m_status->notifications() == State::Blocked;
    // m_notificationsBlocked starts empty, so the first call never matches and always installs a
    // button: Allow when not blocked, Open Settings when blocked.
    if (m_notificationsBlocked == blocked)
        return;
    m_notificationsBlocked = blocked;
    QPushButton *button = nullptr;
    if (blocked) {
        button = new QPushButton(tr("Open Settings…"));
        connect(button, &QPushButton::clicked, this,
                [] { PermissionStatus::openNotificationSettings(); });
    } else {
        button = new QPushButton(tr("Allow"));
        connect(button, &QPushButton::clicked, m_status, &PermissionStatus::requestNotifications);
    }
    m_notifications->setAction(button);
}

// The introduction is on record before capture begins; the state follows at the next
// reading. The button goes once its click has returned.
void PermissionsView::start()
{
    m_capture.acceptIntro();
    QMetaObject::invokeMethod(this, &PermissionsView::followCopies, Qt::QueuedConnection);
}

void PermissionsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_status->start();
}

void PermissionsView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_status->stop();
}

#include "moc_PermissionsView.cpp"
