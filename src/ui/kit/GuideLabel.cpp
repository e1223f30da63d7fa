/*
 * Draws a group heading from the static paint() and idealSize(), so other code can draw or measure
 * the same label without a widget. The widget's own sizeHint and paintEvent call them with its
 * stored title and symbol.
 */
#include "ui/kit/GuideLabel.h"

#include "ui/kit/KitAccessibility.h"
#include "ui/kit/ShapedText.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/Theme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

GuideLabel::GuideLabel(const QString &title, const QString &symbol, QWidget *parent)
    : QWidget(parent)
    , m_title(title)
    , m_symbol(symbol)
{
    KitAccessibility::install();
    // The height is fixed to the hint, which is the title font's line height.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleName(title);
}

void GuideLabel::setTitle(const QString &title)
{
    if (m_title == title)
        return;
    m_title = title;
    setAccessibleName(title);
    // The hint's width depends on the title's width, so the layout must ask again.
    updateGeometry();
    update();
}

void GuideLabel::setSymbol(const QString &symbol)
{
    if (m_symbol == symbol)
        return;
    m_symbol = symbol;
    updateGeometry();
    update();
}

QFont GuideLabel::titleFont()
{
    return Theme::font(13, QFont::DemiBold);
}

void GuideLabel::paint(QPainter &painter, const QRectF &rect, const QString &title,
                       const QString &symbol, Appearance appearance)
{
    const QColor colour = Theme::ink2.resolve(appearance);
    qreal x = rect.left() + leading;
    if (!symbol.isEmpty()) {
        // The symbol is centred vertically, and the title starts after it plus the spacing.
        Symbols::paint(painter,
                       QRectF(x, rect.center().y() - symbolSide / 2, symbolSide, symbolSide),
                       symbol, colour);
        x += symbolSide + spacing;
    }
    const QFont font = titleFont();
    const QFontMetricsF metrics(font);
    painter.save();
    painter.setFont(font);
    // The title's line box is centred in rect. With a rect height of 24, a font height of 17 and
    // an ascent of 13, the baseline is top + 3.5 + 13 = top + 16.5.
    ShapedText::draw(
        painter, QPointF(x, rect.top() + (rect.height() - metrics.height()) / 2 + metrics.ascent()),
        ShapedText::elided(title, font, rect.right() - x), colour);
    painter.restore();
}

QSizeF GuideLabel::idealSize(const QString &title, const QString &symbol)
{
    const QFont font = titleFont();
    const qreal symbolWidth = symbol.isEmpty() ? 0 : symbolSide + spacing;
    return {leading + symbolWidth + ShapedText::width(title, font), QFontMetricsF(font).height()};
}

QSize GuideLabel::sizeHint() const
{
    const QSizeF size = idealSize(m_title, m_symbol);
    return {int(std::ceil(size.width())), int(std::ceil(size.height()))};
}

QSize GuideLabel::minimumSizeHint() const
{
    // Width 0 is allowed because paint() elides the title to whatever width remains.
    return {0, sizeHint().height()};
}

void GuideLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, rect(), m_title, m_symbol, appearanceOf(palette()));
}

#include "moc_GuideLabel.cpp"
