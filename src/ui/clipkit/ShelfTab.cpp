/*
 * Shows a clip's shelf as a small coloured tab, or as a pulsing outline while sorting. Mark style
 * centres the tab alone and gives the label only to the accessible name. Inline style draws the
 * tab at the left with its text beside it. The constructor and setShelf both go through refresh.
 * paintTab is static so that other painters can draw the same tab.
 */
#include "ui/clipkit/ShelfTab.h"

#include "present/Vocabulary.h"
#include "ui/kit/Breathing.h"
#include "ui/kit/GroundPicture.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/Theme.h"

#include <QPainter>

namespace {

constexpr QSizeF markSize(14, 9);
constexpr QSizeF inlineSize(12, 8);
constexpr qreal spacing = 5;

} // namespace

ShelfTab::ShelfTab(std::optional<Collection> shelf, bool sorting, Style style, QWidget *parent,
                   BreathingTicker *ticker)
    : QWidget(parent)
    , m_shelf(shelf)
    , m_sorting(sorting)
    , m_style(style)
    , m_breathing(new Breathing(this, ticker))
{
    refresh();
}

void ShelfTab::setShelf(std::optional<Collection> shelf, bool sorting)
{
    m_shelf = shelf;
    m_sorting = sorting;
    refresh();
}

void ShelfTab::refresh()
{
    // Breathing runs only while sorting, so a filled tab costs no animation frames.
    m_breathing->setActive(m_sorting);
    // Mark shows no text, so its accessible name comes from the label helper; Inline reads out
    // what it draws.
    setAccessibleName(m_style == Style::Mark ? shelfTabAccessibleLabel(m_shelf, m_sorting)
                                             : text());
    // An Inline label's width changes the size hint, so the layout must be told.
    updateGeometry();
    update();
}

QString ShelfTab::text() const
{
    return m_sorting ? QString() : shelfLabel(m_shelf);
}

QSizeF ShelfTab::tabSize() const
{
    return m_style == Style::Mark ? markSize : inlineSize;
}

QSize ShelfTab::sizeHint() const
{
    const QSizeF tab = tabSize();
    // For Inline with a label 40 wide the hint is 12 + 5 + 40 = 57 wide and the taller of 8 and
    // the font height.
    const QString label = m_style == Style::Inline ? text() : QString();
    if (label.isEmpty())
        return tab.toSize();
    const QFontMetricsF metrics(font());
    return QSizeF(tab.width() + spacing + metrics.horizontalAdvance(label),
                  std::max(tab.height(), metrics.height()))
        .toSize();
}

QSize ShelfTab::minimumSizeHint() const
{
    // The same as sizeHint, so a layout never squeezes an Inline label.
    return sizeHint();
}

void ShelfTab::paintTab(QPainter &painter, const QRectF &rect, std::optional<Collection> shelf,
                        bool sorting, Appearance appearance, qreal outlineOpacity,
                        const QColor &ground)
{
    // A filled tab looks the same on every frame; a sorting outline pulses.
    if (!sorting && GroundPicture::copies(painter, ground)) {
        const QColor fill =
            (shelf ? Theme::pigment(*shelf) : Theme::Platform::gray).resolve(appearance);
        const QSizeF size = rect.size();
        const GroundPicture::Look look{
            QStringLiteral("shelf-tab"),
            quint64(size.width() * 64) << 32 | quint64(size.height() * 64), fill.rgba64()};
        GroundPicture::paint(painter, rect.topLeft(), look, QRectF(QPointF(), size), ground,
                             [&](QPainter &target, QPointF at) {
                                 paintTab(target, QRectF(at, size), shelf, false, appearance);
                             });
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (sorting) {
        // Inset by half a pixel, so the 1-wide stroke covers whole pixels instead of straddling
        // two.
        const QRectF inside = rect.adjusted(0.5, 0.5, -0.5, -0.5);
        QPen pen(Theme::secondary.withOpacity(0.6).resolve(appearance), 1);
        pen.setJoinStyle(Qt::MiterJoin);
        pen.setMiterLimit(10);
        // Multiplied by the breathing opacity, so the outline pulses on top of any opacity already
        // set.
        painter.setOpacity(painter.opacity() * outlineOpacity);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(Shapes::roundedRect(inside, 3, 1));
    } else {
        const DynamicColor fill = shelf ? Theme::pigment(*shelf) : Theme::Platform::gray;
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill.resolve(appearance));
        // Moved rather than placed, so its kept picture holds the same outline.
        painter.translate(rect.topLeft());
        painter.drawPath(Shapes::roundedRect(QRectF(QPointF(), rect.size()), 3, 1));
    }
    painter.restore();
}

void ShelfTab::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const Appearance appearance = appearanceOf(palette());
    const QSizeF tab = tabSize();
    // Mark centres the tab horizontally, Inline keeps it at the left; both styles centre it
    // vertically.
    const qreal left = m_style == Style::Mark ? (width() - tab.width()) / 2 : 0;
    const QRectF tabRect(QPointF(left, (height() - tab.height()) / 2), tab);
    paintTab(painter, tabRect, m_shelf, m_sorting, appearance, m_breathing->opacity());
    const QString label = m_style == Style::Inline ? text() : QString();
    if (label.isEmpty())
        return;
    painter.setPen(palette().color(foregroundRole()));
    // The label starts past the tab and the gap, and AlignVCenter over the full height lines it up
    // with the centred tab.
    painter.drawText(QRectF(tab.width() + spacing, 0, width(), height()),
                     Qt::AlignLeft | Qt::AlignVCenter, label);
}

#include "moc_ShelfTab.cpp"
