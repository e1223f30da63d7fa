#pragma once

#include <QObject>
#include <QPointer>

class QKeyEvent;
class QWidget;

// Keeps the library window's keyboard somewhere that takes keys. The grid is its home; a
// widget the user tabs to, types into (a field, the search) or clicks into to select text (the
// side column's texts) becomes the home while it has the keyboard. A click anywhere else that
// falls through to a container, and an Escape in a text, give the keyboard back to the grid, as
// does the hiding or dropping of the widget that has it (another clip shown, the clip gone). When
// a menu, a sheet or a prompt closes and gives the keyboard back to nothing, or to a widget the
// user did not choose (a widget the window picked on becoming active), the keyboard goes back to
// the home, or to the grid when the home is gone.
class KeyboardHome final : public QObject
{
    Q_OBJECT

public:
    KeyboardHome(QWidget *window, QWidget *grid, QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void returnHome();
    bool leaveText(const QKeyEvent &key);
    void letGo(QWidget &hidden);
    bool inWindow(const QWidget *widget) const;
    bool chosen(const QWidget *widget, Qt::FocusReason reason) const;
    static bool isText(const QWidget &widget);

    QWidget *m_window;
    QWidget *m_grid;
    QPointer<QWidget> m_home;
    bool m_pending = false;
};
