#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// A question before an action that cannot be undone: the question in bold, what the action
// does, the action's button, drawn as one that erases, and Cancel, the default; no stock
// icons. It is as wide as its
// title needs beside the buttons a window manager draws in the title bar, so that title
// shows whole there, and its words wrap at that width without being cut.
class Confirmation final : public QDialog
{
    Q_OBJECT

public:
    // Narrowest a dialog of a few words is drawn.
    static constexpr int narrowest = 380;
    // Beside a window's title, room for the buttons a window manager draws there.
    static constexpr int titleRoom = 160;

    Confirmation(const QString &title, const QString &message, const QString &action,
                 QWidget *parent = nullptr);

    // The width a dialog with this title in this font needs for the title to show whole.
    static int widthFor(const QString &title, const QFont &font);

    QString title() const;
    QString message() const;
    QPushButton *actionButton() const { return m_action; }
    QPushButton *cancelButton() const { return m_cancel; }
    // The action's button ended the dialog.
    bool confirmed() const { return m_confirmed; }

private:
    QLabel *m_title;
    QLabel *m_message;
    QPushButton *m_action;
    QPushButton *m_cancel;
    bool m_confirmed = false;
};
