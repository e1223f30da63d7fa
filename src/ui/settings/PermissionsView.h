#pragma once

#include "ui/screenparts/PermissionStatus.h"

#include <QWidget>

#include <optional>

class CaptureController;
class PermissionRow;
class QPushButton;

// The Permissions tab: reading copies, pasting into the front application and
// notifications, each with its live state and the one control that helps allow it. The
// states are read every second while the tab is on screen.
class PermissionsView : public QWidget
{
    Q_OBJECT

public:
    PermissionsView(CaptureController &capture, PermissionStatus::Sources sources,
                    QWidget *parent = nullptr);

    PermissionStatus &status() const { return *m_status; }
    PermissionRow *copiesRow() const { return m_copies; }
    PermissionRow *pasteRow() const { return m_paste; }
    PermissionRow *notificationsRow() const { return m_notifications; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    enum class CopiesAction { None, Start, OpenSettings };

    void follow();
    void followCopies();
    void followNotifications();
    // What the notifications row says under its title.
    static QString notificationsDetail(bool unavailable);
    CopiesAction copiesAction() const;
    void start();

    CaptureController &m_capture;
    PermissionStatus *m_status;
    PermissionRow *m_copies;
    PermissionRow *m_paste;
    PermissionRow *m_notifications;
    CopiesAction m_copiesAction = CopiesAction::None;
    std::optional<bool> m_notificationsBlocked;
};
