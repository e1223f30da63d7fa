/*
 * Draws an application's icon taken from the shared icon cache. setBundle() sizes the widget as a
 * fixed square of the given size, or as zero and hidden when no icon is found.
 */
#include "ui/clipkit/SourceIcon.h"

#include "ui/clipkit/AppIconCache.h"

#include <QPainter>

SourceIcon::SourceIcon(AppIconCache &icons, qreal size, QWidget *parent)
    : QWidget(parent)
    , m_icons(icons)
    , m_size(size)
{
    setFocusPolicy(Qt::NoFocus);
    // Starts hidden at zero size until a bundle with a cached icon is set.
    setBundle(std::nullopt);
}

void SourceIcon::setBundle(const std::optional<QString> &bundle)
{
    // A missing bundle and a cache miss both leave a null icon, and hasIcon() then reports false.
    m_icon = bundle ? m_icons.icon(*bundle).value_or(QIcon()) : QIcon();
    const int side = hasIcon() ? qRound(m_size) : 0;
    setFixedSize(side, side);
    setVisible(hasIcon());
    update();
}

QSize SourceIcon::sizeHint() const
{
    return hasIcon() ? QSize(qRound(m_size), qRound(m_size)) : QSize(0, 0);
}

void SourceIcon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    m_icon.paint(&painter, rect());
}
