/*
 * Shows the panel returned by the maker in a single window, either a frameless pop-up placed by
 * the tray anchor or an ordinary titled window. m_window is a QPointer to the window now shown;
 * windows delete themselves on close, which clears the pointer. The event filter stamps the time
 * whenever the window hides, and toggle refuses to reopen within reopenGuard of that stamp, so the
 * click that closed a pop-up does not open it again at once. closePopup clears the stamp, because
 * a close made by the program blocks nothing.
 */
#include "ui/shell/PanelPopup.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

PanelPopup::PanelPopup(PanelMaker maker, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_maker(std::move(maker))
    , m_clock(clock)
{}

PanelPopup::~PanelPopup()
{
    // Deletes the window if one still exists; after a close, the pointer is already null and
    // nothing happens.
    delete m_window.data();
}

bool PanelPopup::isOpen() const
{
    return m_window && m_window->isVisible();
}

void PanelPopup::toggle(const QRect &anchor)
{
    if (isOpen()) {
        close();
        return;
    }
    // The difference is measured on the injected monotonic clock, so changes to the wall clock do
    // not affect the guard.
    if (m_clock.monotonic() - m_closedAt < reopenGuard)
        return;
    showPopup(anchor);
}

QPoint PanelPopup::placement(const QSize &size, const QRect &anchor, const QPoint &pointer,
                             const QRect &screen)
{
    // Example on a 1920×1080 screen with a 360×400 pop-up: an icon at top 0, bottom 23, left 1800
    // gives (1800, 24), and x is clamped to 1560; an icon at top 1056, bottom 1079 would reach y
    // 1480, so it flips to 656.
    QPoint at = anchor.isEmpty() ? pointer : QPoint(anchor.left(), anchor.bottom() + 1);
    // A tray at the bottom of the screen opens the pop-up above its icon.
    if (!anchor.isEmpty() && at.y() + size.height() > screen.bottom() + 1)
        at.setY(anchor.top() - size.height());
    // The std::max keeps the upper bound from falling below the lower one when the pop-up is wider
    // or taller than the screen, so the window then starts at the screen's edge.
    at.setX(std::clamp(at.x(), screen.left(),
                       std::max(screen.left(), screen.right() + 1 - size.width())));
    at.setY(std::clamp(at.y(), screen.top(),
                       std::max(screen.top(), screen.bottom() + 1 - size.height())));
    return at;
}

void PanelPopup::showPopup(const QRect &anchor)
{
    close();
    auto *window = new QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint);
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    hold(window, layout);
    // The size must be known before placement, which needs it to flip and clamp.
    window->adjustSize();
    const QPoint pointer = QCursor::pos();
    // The screen under the anchor or, with no anchor, under the pointer; the primary screen when
    // neither lies on one.
    QScreen *screen = QGuiApplication::screenAt(anchor.isEmpty() ? pointer : anchor.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    window->move(placement(window->size(), anchor, pointer, screen->availableGeometry()));
    present(window);
}

void PanelPopup::showWindow()
{
    // An open ordinary window is brought forward and reused; an open pop-up is closed and replaced
    // by a new window holding a fresh panel.
    if (m_window && !(m_window->windowFlags() & Qt::Popup)) {
        m_window->show();
        m_window->raise();
        m_window->activateWindow();
        return;
    }
    close();
    auto *window = new QWidget;
    window->setWindowTitle(windowTitle);
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    // The fixed-size constraint makes the window take the panel's size, with no room to resize.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    hold(window, layout);
    present(window);
}

void PanelPopup::hold(QWidget *window, QLayout *layout)
{
    QWidget *panel = m_maker();
    // Whoever looks among the top-level windows for the panel finds its window.
    window->setObjectName(panel->objectName());
    layout->addWidget(panel);
}

void PanelPopup::present(QWidget *window)
{
    // Closing now destroys the window, which the QPointer notices.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->installEventFilter(this);
    m_window = window;
    window->show();
    window->raise();
    window->activateWindow();
}

void PanelPopup::close()
{
    if (m_window)
        m_window->close();
}

void PanelPopup::closePopup()
{
    // Only pop-ups are closed here; an ordinary window stays open.
    if (!m_window || m_window->windowType() != Qt::Popup)
        return;
    m_window->close();
    // Closed by the program: no click of the user's closed it, so none is kept from opening it.
    m_closedAt = {};
}

bool PanelPopup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Hide)
        m_closedAt = m_clock.monotonic();
    return QObject::eventFilter(watched, event);
}

#include "moc_PanelPopup.cpp"
