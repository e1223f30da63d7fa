/*
 * Sizes and paints a rounded notice: a symbol at the left and wrapped meta text beside it, both
 * centred vertically. The static heightAt and paint take any notice and painter; the widget's
 * heightForWidth, hints and paintEvent use them with the default offline notice. The strip starts
 * hidden, and only setMessage shows it.
 */
#include "ui/kit/OfflineStrip.h"

#include "ui/kit/Shapes.h"
#include "ui/kit/SymbolName.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/Theme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

constexpr int textFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
constexpr qreal idealWidth = 720;

qreal textLeft()
{
    return OfflineStrip::horizontalPadding + OfflineStrip::symbolSide + OfflineStrip::spacing;
}

QRectF textBounds(qreal width, const QString &text)
{
    // Room left after padding, symbol, spacing and padding: at width 100 that is 100 − 35 − 14 =
    // 51, never below 1.
    const qreal room = std::max<qreal>(1, width - textLeft() - OfflineStrip::horizontalPadding);
    // The 1e6-tall box lets the text wrap to as many lines as it needs.
    return QFontMetricsF(Theme::Font::meta())
        .boundingRect(QRectF(0, 0, room, 1e6), textFlags, text);
}

} // namespace

OfflineStrip::OfflineStrip(QWidget *parent)
    : QWidget(parent)
{
    setFont(Theme::Font::meta());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setAccessibleName(text());
    hide();
}

void OfflineStrip::setMessage(const std::optional<QString> &message)
{
    setVisible(message.has_value());
}

QString OfflineStrip::text()
{
    return tr("Can't reach Quillmoor right now. Everything is safe on this device; sorting and "
              "sync resume on their own.");
}

OfflineStrip::Notice OfflineStrip::offline()
{
    return {text(), SymbolName("icloud.slash")};
}

qreal OfflineStrip::heightAt(qreal width, const Notice &notice)
{
    // A 32-high text block gives 18 + 32 = 50; a single short line still gets at least 18 + 13 =
    // 31.
    return 2 * verticalPadding + std::max(symbolSide, textBounds(width, notice.text).height());
}

void OfflineStrip::paint(QPainter &painter, const QRectF &rect, Appearance appearance,
                         const Notice &notice)
{
    // Saved and restored so the caller's pen, brush, font and hints come back unchanged.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::pressboard.resolve(appearance));
    painter.drawPath(Shapes::roundedRect(rect, cornerRadius));

    const QRectF bounds = textBounds(rect.width(), notice.text);
    const qreal middle = rect.center().y();
    Symbols::paint(
        painter,
        QRectF(rect.left() + horizontalPadding, middle - symbolSide / 2, symbolSide, symbolSide),
        notice.symbol, Theme::ink3.resolve(appearance));
    painter.setFont(Theme::Font::meta());
    painter.setPen(Theme::ink2.resolve(appearance));
    // The text block is centred on the strip's middle like the symbol, with one pixel of slack
    // beyond its measured width.
    painter.drawText(QRectF(rect.left() + textLeft(), middle - bounds.height() / 2,
                            bounds.width() + 1, bounds.height()),
                     textFlags, notice.text);
    painter.restore();
}

bool OfflineStrip::hasHeightForWidth() const
{
    return true;
}

int OfflineStrip::heightForWidth(int width) const
{
    return int(std::ceil(heightAt(width)));
}

QSize OfflineStrip::sizeHint() const
{
    return {int(idealWidth), heightForWidth(int(idealWidth))};
}

QSize OfflineStrip::minimumSizeHint() const
{
    // The narrowest allowed is paddings, symbol and spacing with no text room, 49 px, kept as tall
    // as at 720.
    return {int(textLeft() + horizontalPadding), heightForWidth(int(idealWidth))};
}

void OfflineStrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, rect(), appearanceOf(palette()));
}

#include "moc_OfflineStrip.cpp"
