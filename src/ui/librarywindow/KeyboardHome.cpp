#include "ui/librarywindow/KeyboardHome.h"

#include <QApplication>
#include <QFocusEvent>
#include <QWidget>

KeyboardHome::KeyboardHome(QWidget *window, QWidget *grid, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_grid(grid)
    , m_home(grid)
{
    qApp->installEventFilter(this);
    // A focused widget that is deleted or hidden can leave the keyboard with nothing.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (!now || now == m_window)
            returnHome();
    });
}

bool KeyboardHome::eventFilter(QObject *watched, QEvent *event)
{
    // Active again after a dialog, the window may find the widget it last gave the keyboard
    // to gone.
    if (watched == m_window && event->type() == QEvent::WindowActivate) {
        returnHome();
        return false;
    }
    if (event->type() != QEvent::FocusIn || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    if (!inWindow(widget))
        return false;
    if (chosen(widget, static_cast<QFocusEvent *>(event)->reason()))
        m_home = widget;
    else
        returnHome();
    return false;
}

// After the event that moved the keyboard is over: a closing popup or dialog hands the
// keyboard on in more than one step.
void KeyboardHome::returnHome()
{
    if (m_pending)
        return;
    m_pending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_pending = false;
            if (QApplication::activeWindow() != m_window || QApplication::activePopupWidget() ||
                QApplication::activeModalWidget())
                return;
            QWidget *focus = QApplication::focusWidget();
            if (focus && focus != m_window && focus == m_home)
                return;
            QWidget *home = m_home && m_home->isVisible() && m_home->isEnabled() && inWindow(m_home)
                                ? m_home.data()
                                : m_grid;
            home->setFocus(Qt::OtherFocusReason);
        },
        Qt::QueuedConnection);
}

bool KeyboardHome::inWindow(const QWidget *widget) const
{
    return widget && widget->window() == m_window;
}

// The user's own choice: the grid, a widget tabbed to, one that takes typing, or a text
// clicked into: a widget that takes the keyboard from a click only does so to select and copy
// with it, where a container a click falls through to takes it from Tab as well.
bool KeyboardHome::chosen(const QWidget *widget, Qt::FocusReason reason) const
{
    return widget == m_grid || reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
           widget->testAttribute(Qt::WA_InputMethodEnabled) ||
           (reason == Qt::MouseFocusReason && widget->focusPolicy() == Qt::ClickFocus);
}

#include "moc_KeyboardHome.cpp"
