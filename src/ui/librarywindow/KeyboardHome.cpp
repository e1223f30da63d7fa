#include "ui/librarywindow/KeyboardHome.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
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
    if (watched == m_window && event->type() == QEvent::KeyPress)
        return leaveText(*static_cast<QKeyEvent *>(event));
    if (event->type() == QEvent::Hide && !event->spontaneous() && watched->isWidgetType()) {
        letGo(*static_cast<QWidget *>(watched));
        return false;
    }
    if (event->type() != QEvent::FocusIn || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    if (!inWindow(widget))
        return false;
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    if (chosen(widget, reason)) {
        m_home = widget;
        return false;
    }
    // A click off every text fell through to a container: the user left the text.
    if (reason == Qt::MouseFocusReason)
        m_home = m_grid;
    returnHome();
    return false;
}

// An Escape that nothing in the window took, pressed in a text clicked into: the keys go
// back to the grid, which the Escape never reaches.
bool KeyboardHome::leaveText(const QKeyEvent &key)
{
    QWidget *focus = QApplication::focusWidget();
    if (key.key() != Qt::Key_Escape || key.modifiers() != Qt::NoModifier || !inWindow(focus) ||
        !isText(*focus))
        return false;
    m_home = m_grid;
    m_grid->setFocus(Qt::OtherFocusReason);
    return true;
}

// Qt hands the keyboard of a widget being hidden (a section built again, another clip shown, the
// clip gone) to the next widget as if the user had tabbed there, which would make that widget the
// home and scroll the column to it. The user chose nothing: the keyboard goes to nothing, and
// from there home.
void KeyboardHome::letGo(QWidget &hidden)
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus || hidden.isWindow() || !inWindow(&hidden) ||
        (focus != &hidden && !hidden.isAncestorOf(focus)))
        return;
    focus->clearFocus();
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
           (reason == Qt::MouseFocusReason && isText(*widget));
}

// A text to select and copy from: it takes the keyboard from a click only, and no typing.
bool KeyboardHome::isText(const QWidget &widget)
{
    return widget.focusPolicy() == Qt::ClickFocus &&
           !widget.testAttribute(Qt::WA_InputMethodEnabled);
}

#include "moc_KeyboardHome.cpp"
