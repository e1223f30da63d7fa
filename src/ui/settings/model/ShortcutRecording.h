#pragma once

#include "capture/HotKeyCombo.h"
#include "ui/settings/model/KeyPress.h"

#include <QObject>
#include <QString>

#include <functional>

class QSettings;

// The quick panel's shortcut as the recorder edits it: the shortcut in force, whether a
// new one is being recorded, and what the recorder says about the last press. Main thread.
class ShortcutRecording : public QObject
{
    Q_OBJECT

public:
    // Registers the shortcut as the global hot key; false when the system refused it, in
    // which case the previous one stays registered.
    using Register = std::function<bool(const HotKeyCombo &)>;

    ShortcutRecording(QSettings &settings, Register registerCombo, QObject *parent = nullptr);

    // The stored shortcut, or Shift+Super+V when none is stored or it does not parse.
    HotKeyCombo current() const;
    bool isRecording() const { return m_recording; }
    const QString &problem() const { return m_problem; }
    // The way back to the default, offered while another shortcut is in force.
    bool canReset() const;
    // "Press a shortcut…" while recording, else the shortcut as this desktop writes it.
    QString title() const;

    void start();
    void stop();
    void toggle();
    // A press while recording: a usable one is registered and ends the recording, any
    // other leaves a problem and goes on recording.
    void press(const KeyPress &press);
    void apply(const HotKeyCombo &combo);
    void reset();

signals:
    void changed();

private:
    void setProblem(const QString &problem);

    QSettings &m_settings;
    Register m_register;
    bool m_recording = false;
    QString m_problem;
};
