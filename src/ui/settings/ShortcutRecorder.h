#pragma once

#include "ui/settings/model/KeyPressReader.h"

#include <QWidget>

class TintedLabel;
class QPushButton;
class ShortcutRecording;

// The "Quick paste" control: the shortcut in force on a button that records a new one, a
// way back to the default, and what was wrong with the last press. While it records, every
// key press of the application comes here, Ctrl+Q and the window's shortcuts included.
class ShortcutRecorder : public QWidget
{
    Q_OBJECT

public:
    ShortcutRecorder(ShortcutRecording &recording, KeyPressReader reader,
                     QWidget *parent = nullptr);
    ~ShortcutRecorder() override;

    QPushButton *mainButton() const { return m_button; }
    QPushButton *resetButton() const { return m_reset; }
    TintedLabel *problemText() const { return m_problem; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refresh();
    void listen(bool on);

    ShortcutRecording &m_recording;
    KeyPressReader m_reader;
    QPushButton *m_reset;
    QPushButton *m_button;
    TintedLabel *m_problem;
    bool m_listening = false;
};
