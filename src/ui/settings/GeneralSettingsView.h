#pragma once

#include "ui/settings/model/KeyPressReader.h"
#include "ui/settings/model/ShortcutRecording.h"

#include <QWidget>

#include <functional>
#include <memory>

class CaptureController;
class Clock;
class LoginItem;
class LoginToggle;
class QCheckBox;
class QPushButton;
class QSettings;
class SettingsSection;
class ShortcutRecorder;
class TrustWatch;

// The General tab: opening at login, capture on or paused, the quick panel's shortcut,
// whether pastes reach the front application, and the update check.
class GeneralSettingsView : public QWidget
{
    Q_OBJECT

public:
    struct Services
    {
        CaptureController &capture;
        QSettings &settings;
        std::unique_ptr<LoginItem> loginItem;
        ShortcutRecording::Register registerHotKey;
        KeyPressReader keys;
        // Whether keystrokes can be typed for the user (the XTest extension).
        std::function<bool()> trusted;
        Clock &clock;
        // Empty without an update feed: the row is left out.
        std::function<void()> checkForUpdates;
    };

    explicit GeneralSettingsView(Services services, QWidget *parent = nullptr);
    ~GeneralSettingsView() override;

    QCheckBox *openAtLogin() const { return m_openAtLogin; }
    QCheckBox *captureToggle() const { return m_capture; }
    ShortcutRecorder *recorder() const { return m_recorder; }
    ShortcutRecording &recording() const { return *m_recording; }
    TrustWatch &trust() const { return *m_trust; }
    QWidget *trustRow() const { return m_trustRow; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    SettingsSection *switches();
    SettingsSection *pasting();
    SettingsSection *updates();
    QWidget *trustAnswer();
    void showTrust(bool trusted);

    Services m_services;
    std::unique_ptr<LoginToggle> m_login;
    ShortcutRecording *m_recording;
    TrustWatch *m_trust;
    QCheckBox *m_openAtLogin = nullptr;
    QCheckBox *m_capture = nullptr;
    ShortcutRecorder *m_recorder = nullptr;
    QWidget *m_trustRow = nullptr;
    QWidget *m_trustedLabel = nullptr;
    QPushButton *m_checkAgain = nullptr;
};
