/*
 * Works out the tray panel's texts and choices from the settings, sync state, capture controller,
 * install requests and calendar that the shell passes in Sources. Each query reads its sources
 * again through those references and keeps nothing, so asking after a change gives the current
 * answer.
 */
#include "ui/shell/model/MenuPanelState.h"

#include "capture/CaptureController.h"
#include "capture/HotKeyCombo.h"
#include "library/InstallRequests.h"
#include "library/SyncState.h"
#include "present/DisplayCalendar.h"

#include <QCoreApplication>
#include <QSettings>

MenuPanelState::MenuPanelState(Sources sources)
    : m_sources(sources)
{}

QString MenuPanelState::hotKeyText() const
{
    // A missing key gives nullopt, which leaves the choice of the default combination to
    // storedOrDefault; a stored value is passed on as text.
    const QVariant stored = m_sources.settings.value(HotKeyCombo::defaultsKey);
    return HotKeyCombo::storedOrDefault(stored.isValid() ? std::optional(stored.toString())
                                                         : std::nullopt)
        .linuxDisplay();
}

MenuPanelState::SyncNotice MenuPanelState::syncNotice() const
{
    const SyncState &sync = m_sources.sync;
    // The order of the checks sets the priority: a sync hold outranks any keyring wait, and both
    // outrank being offline, so at most one notice is returned.
    if (sync.hold() != SyncHold::None)
        return SyncNotice::SignedOut;
    if (sync.keyringWait() == KeyringWait::Locked)
        return SyncNotice::KeyringLocked;
    if (sync.keyringWait() == KeyringWait::Silent)
        return SyncNotice::KeyringSilent;
    // The Offline notice needs both no account and a sync error; an error while an account is
    // present gives no notice.
    if (!sync.account() && sync.syncError())
        return SyncNotice::Offline;
    return SyncNotice::None;
}

QString MenuPanelState::pausedCaption() const
{
    const std::optional<QDateTime> until = m_sources.capture.pausedUntil();
    // With no end time known, only the resume hint is shown.
    if (!until)
        return QCoreApplication::translate("MenuPanel", "Click to resume");
    return QCoreApplication::translate("MenuPanel", "Until %1 · click to resume")
        .arg(m_sources.calendar.shortTime(*until));
}

QString MenuPanelState::skillUpdatesLine() const
{
    const QList<SkillUpdate> &updates = m_sources.installs.skillUpdates();
    // Exactly one update names that skill; any other count, zero included, uses the plural line
    // with the number.
    if (updates.size() == 1)
        return QCoreApplication::translate("QObject", "%1 has an update").arg(updates.first().name);
    return QCoreApplication::translate("QObject", "%1 skills have updates").arg(updates.size());
}

QString MenuPanelState::skillUpdatesTip() const
{
    QStringList lines;
    for (const SkillUpdate &update : m_sources.installs.skillUpdates())
        lines.append(update.owner + u'/' + update.repo + QStringLiteral(": ") + update.name);
    return lines.join(u'\n');
}

QList<InstallRequest> MenuPanelState::shownRequests() const
{
    // mid stops at the end of the list, so with fewer than requestsShown requests all of them come
    // back.
    return m_sources.installs.requests().mid(0, requestsShown);
}

qsizetype MenuPanelState::unshownRequests() const
{
    const qsizetype all = m_sources.installs.requests().size();
    // With 5 requests this gives 5 − 2 = 3 more; with 2 or fewer it gives 0.
    return all > requestsShown ? all - requestsShown : 0;
}
