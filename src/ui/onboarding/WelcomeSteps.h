#pragma once

#include "capture/HotKeyCombo.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class CaptureController;
class SyncState;
class QSettings;

// The welcome's three steps without widgets: which step shows, what the footer's buttons
// say and do, whether the quick panel has been tried, and how the hot key is spelled on its
// key caps. Finishing stores that the welcome is done, then opens the library, then closes
// the welcome. Main thread only; changed() follows every change.
class WelcomeSteps : public QObject
{
    Q_OBJECT

public:
    static inline const QString doneKey = QStringLiteral("onboardingDone");
    static constexpr int count = 3;

    struct Actions
    {
        std::function<void()> openLibrary;
        std::function<void()> close;
    };

    WelcomeSteps(SyncState &syncState, CaptureController &capture, QSettings &settings,
                 Actions actions, QObject *parent = nullptr);

    // 0 capturing, 1 pasting, 2 (and anything past it) syncing.
    int step() const { return m_step; }
    bool triedPanel() const { return m_triedPanel; }
    // A non-anonymous account has reached the sync state.
    bool signedIn() const;

    bool showsBack() const { return m_step >= 1; }
    QString mainLabel() const;
    // "Step 2 of 3"
    QString progressText() const;

    // The main button: on from the first step (starting capture if the user has still to
    // accept it), on from the second, and finishing from the last.
    void advance();
    void back();
    // The quick panel showed, whoever opened it.
    void panelShown();

    // The quick panel's hot key as this desktop writes it, one cap per key.
    static QStringList keyCaps(const HotKeyCombo &combo);
    HotKeyCombo hotKey() const;

signals:
    void changed();

private:
    void setStep(int step);
    void finish();

    SyncState &m_syncState;
    CaptureController &m_capture;
    QSettings &m_settings;
    Actions m_actions;
    int m_step = 0;
    bool m_triedPanel = false;
};
