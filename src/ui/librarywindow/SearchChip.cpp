/*
 * Draws one search token as a pill: its symbol, its label and a small x at the right end. The
 * symbol is tinted with the shelf's pigment for shelf tokens and with ink for every other case.
 * sizeHint, removeBox and paintEvent share the padding, symbol and spacing constants, so the
 * painted x and its click target sit in the same place. A left-button release on or just around
 * the x emits removeRequested; no other mouse input does anything.
 */
#include "ui/librarywindow/SearchChip.h"

#include "ui/kit/Symbols.h"
#include "ui/kit/Theme.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

QFont chipFont()
{
    return Theme::font(Theme::TextStyle::Subheadline);
}

} // namespace

SearchChip::SearchChip(const SearchToken &token, QWidget *parent)
    : QWidget(parent)
    , m_token(token)
{
    setCursor(Qt::ArrowCursor);
    setAccessibleName(m_token.label());
    setToolTip(m_token.label());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize SearchChip::sizeHint() const
{
    const int text = QFontMetrics(chipFont()).horizontalAdvance(m_token.label());
    // For a label 50 px wide: 7+12+4+50+4+12+7−2 = 94 px wide and 22 tall; the −2 matches the +2
    // that moves the x box right in removeBox.
    return QSize(padding + symbolSide + spacing + text + spacing + symbolSide + padding - 2,
                 height);
}

QRectF SearchChip::removeBox() const
{
    // At a width of 94 the x box is at x 94−7−12+2 = 77, y (22−12)/2 = 5, 12 by 12.
    return QRectF(width() - padding - symbolSide + 2, (height - symbolSide) / 2.0, symbolSide,
                  symbolSide);
}

void SearchChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Appearance appearance = appearanceOf(palette());
    QColor fill = Theme::accent.resolve(appearance);
    // The accent fill is twice as strong in dark appearance so the pill stays visible.
    fill.setAlphaF(appearance == Appearance::Dark ? 0.32 : 0.16);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    const QRectF bounds(rect());
    // A radius of half the height gives fully round ends.
    painter.drawRoundedRect(bounds, bounds.height() / 2, bounds.height() / 2);

    const QColor ink = Theme::ink.resolve(appearance);
    const QRectF symbol(padding, (height - symbolSide) / 2.0, symbolSide, symbolSide);
    QColor tint = ink;
    if (m_token.tokenCase() == SearchToken::Case::Shelf)
        tint = Theme::pigment(m_token.shelfValue()).resolve(appearance);
    Symbols::paint(painter, symbol, m_token.symbol(), tint);
    painter.setFont(chipFont());
    painter.setPen(ink);
    // The label gets the space between the symbol and the x box, with spacing on both sides.
    const QRectF text(symbol.right() + spacing, 0,
                      removeBox().left() - spacing - symbol.right() - spacing, height);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, m_token.label());
    Symbols::paint(painter, removeBox().adjusted(2, 2, -2, -2), QStringLiteral("xmark"),
                   Theme::secondary.resolve(appearance));
}

void SearchChip::mouseReleaseEvent(QMouseEvent *event)
{
    // The hit area is the x box grown 3 px sideways and 4 px up and down, 18 by 20 around the 12
    // by 12 box; only the release is checked.
    if (event->button() == Qt::LeftButton &&
        removeBox().adjusted(-3, -4, 3, 4).contains(event->position()))
        emit removeRequested();
}

#include "moc_SearchChip.cpp"
