#pragma once

#include "api/SyncMessages.h"

#include <QList>
#include <QString>

class CaptureController;
struct DisplayCalendar;
class InstallRequests;
class QSettings;
class SyncState;

// What the tray panel shows, decided without widgets from the model's parts, the capture
// controller and the stored hot key; the panel draws it and asks again when they announce a
// change.
class MenuPanelState
{
public:
    // The line about sync above the footer's status row.
    enum class SyncNotice { None, KeyringLocked, KeyringSilent, Offline, SignedOut };

    // Install requests the panel lists before it says how many more wait.
    static constexpr qsizetype requestsShown = 2;

    // What the state reads; the shell owns all of it and outlives the panel.
    struct Sources
    {
        QSettings &settings;
        const SyncState &sync;
        const CaptureController &capture;
        const InstallRequests &installs;
        const DisplayCalendar &calendar;
    };

    explicit MenuPanelState(Sources sources);

    // The hot key's text beside the search field.
    QString hotKeyText() const;
    SyncNotice syncNotice() const;
    // The second line of the paused status: until when, and how to resume.
    QString pausedCaption() const;
    // The skill updates' line and the tip listing each of them.
    QString skillUpdatesLine() const;
    QString skillUpdatesTip() const;
    QList<InstallRequest> shownRequests() const;
    // The requests beyond the shown ones, said as "and N more…" once there are any.
    qsizetype unshownRequests() const;

private:
    Sources m_sources;
};
