/*
 * Shows the tray icon and its context menu, sending each menu entry and a plain click to the
 * callbacks in Actions. The icon is redrawn from an SVG resource at six sizes, tinted with the
 * palette's text colour, and drawn at pausedOpacity while paused; the tooltip follows the same
 * state.
 */
#include "ui/shell/TrayIcon.h"

#include <QMenu>
#include <QPainter>
#include <QSvgRenderer>
#include <QSystemTrayIcon>

namespace {

// SourceIn keeps the rendered shape's alpha and replaces its colour. With opacity 0.4, an opaque
// pixel of the shape ends with alpha 0.4 and a transparent one stays transparent.
QPixmap drawn(QSvgRenderer &renderer, int side, qreal opacity, const QColor &color)
{
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter, QRectF(0, 0, side, side));
    // One colour: the drawing's shape in the text colour of the desktop.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    QColor faint = color;
    faint.setAlphaF(float(opacity));
    painter.fillRect(pixmap.rect(), faint);
    return pixmap;
}

} // namespace

TrayIcon::TrayIcon(Actions actions, QObject *parent)
    : QObject(parent)
    , m_actions(std::move(actions))
    , m_icon(new QSystemTrayIcon(this))
    , m_menu(new QMenu)
{
    // An empty rectangle means no anchor; a click on the icon passes the icon's geometry instead.
    m_menu->addAction(tr("Show Panel"), this, [this] { m_actions.togglePanel(QRect()); });
    m_menu->addAction(tr("Quick Paste"), this, [this] { m_actions.quickPaste(); });
    m_menu->addAction(tr("Open Library"), this, [this] { m_actions.openLibrary(); });
    m_menu->addSeparator();
    m_menu->addAction(tr("Quit Quillmoor"), this, [this] { m_actions.quit(); });
    m_icon->setContextMenu(m_menu);
    connect(m_icon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // Only a single click toggles; context, double and middle clicks are ignored here.
                if (reason == QSystemTrayIcon::Trigger)
                    m_actions.togglePanel(m_icon->geometry());
            });
    connect(m_icon, &QSystemTrayIcon::messageClicked, this, &TrayIcon::messageClicked);
    m_icon->setIcon(mark(1));
    m_icon->setToolTip(accessibleLabel());
    m_icon->show();
}

TrayIcon::~TrayIcon()
{
    // The icon is a child object and goes with this object, but the menu has no parent, so it is
    // deleted here.
    delete m_menu;
}

QIcon TrayIcon::mark(qreal opacity)
{
    QSvgRenderer renderer(QStringLiteral(":/shell/quillmoor-tray.svg"));
    // The mark takes the desktop's text colour, as symbolic tray icons do.
    const QColor color = QPalette().color(QPalette::Active, QPalette::WindowText);
    QIcon icon;
    for (int side : {16, 22, 24, 32, 48, 64})
        icon.addPixmap(drawn(renderer, side, opacity, color));
    return icon;
}

void TrayIcon::setPaused(bool paused)
{
    // An unchanged state returns early, so the icon is not rendered again.
    if (paused == m_paused)
        return;
    m_paused = paused;
    m_icon->setIcon(mark(paused ? pausedOpacity : 1));
    m_icon->setToolTip(accessibleLabel());
}

void TrayIcon::showMessage(const QString &title, const QString &body)
{
    m_icon->showMessage(title, body);
}

QString TrayIcon::accessibleLabel() const
{
    return m_paused ? tr("Quillmoor, paused") : tr("Quillmoor");
}

bool TrayIcon::isShown() const
{
    return QSystemTrayIcon::isSystemTrayAvailable() && m_icon->isVisible();
}

#include "moc_TrayIcon.cpp"
