/*
 * Draws a label's plain text itself, in a colour resolved at each paint, and elides single lines
 * at the right. It can lay out digits at equal widths through MonospacedDigits. Natural sizing
 * leaves size hints and height-for-width to QLabel. Line and Paragraph compute their own from the
 * font metrics, and Paragraph also turns on word wrap and height-for-width.
 */
#include "ui/kit/TintedLabel.h"

#include "ui/kit/MonospacedDigits.h"

#include <QFontMetrics>
#include <QPainter>

TintedLabel::TintedLabel(const QString &text, const QFont &font, DynamicColor color,
                         QWidget *parent)
    : TintedLabel(text, font, color, Sizing::Natural, parent)
{}

TintedLabel::TintedLabel(const QString &text, const QFont &font, DynamicColor color, Sizing sizing,
                         QWidget *parent)
    : QLabel(parent)
    , m_color(color)
    , m_sizing(sizing)
{
    setTextFormat(Qt::PlainText);
    setFont(font);
    setText(text);
    // Natural keeps QLabel's size policy and wrap setting; only Line and Paragraph get a
    // preferred-width, fixed-height policy.
    if (sizing == Sizing::Natural)
        return;
    setWordWrap(sizing == Sizing::Paragraph);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(wordWrap());
    setSizePolicy(policy);
}

void TintedLabel::setEqualDigits(bool equal)
{
    m_equalDigits = equal;
    updateGeometry();
    update();
}

int TintedLabel::flags() const
{
    // Measuring and painting both use these flags, so a height computed for a width matches what
    // is drawn.
    return int(alignment()) | (wordWrap() ? Qt::TextWordWrap : 0);
}

QSize TintedLabel::sizeHint() const
{
    const QFontMetrics metrics(font());
    if (m_sizing == Sizing::Natural)
        return QLabel::sizeHint();
    // The one extra pixel leaves room for rounding. A Paragraph label never reaches this point,
    // because equalDigits() is false while wrapping.
    if (equalDigits())
        return {int(MonospacedDigits::width(font(), text())) + 1, metrics.height()};
    if (m_sizing == Sizing::Line)
        return {metrics.horizontalAdvance(text()) + 1, metrics.height()};
    // With a 7-pixel average character, a Paragraph asks for 210 px and the height of its text
    // wrapped to 210.
    return {metrics.averageCharWidth() * 30, heightForWidth(metrics.averageCharWidth() * 30)};
}

QSize TintedLabel::minimumSizeHint() const
{
    if (m_sizing == Sizing::Natural)
        return QLabel::minimumSizeHint();
    const QFontMetrics metrics(font());
    return {m_sizing == Sizing::Paragraph ? metrics.averageCharWidth() * 10 : 0, metrics.height()};
}

int TintedLabel::heightForWidth(int width) const
{
    if (m_sizing == Sizing::Natural)
        return QLabel::heightForWidth(width);
    const QFontMetrics metrics(font());
    // The box is 100000 px tall so the text is never cut off, and a width of zero or less is
    // measured as one pixel.
    return metrics.boundingRect(QRect(0, 0, std::max(width, 1), 100000), flags(), text()).height();
}

void TintedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(m_color.resolve(this));
    if (equalDigits()) {
        paintEqualDigits(painter);
        return;
    }
    const QRect area = contentsRect();
    const QString shown =
        wordWrap() ? text() : fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
    painter.drawText(area, flags(), shown);
}

void TintedLabel::paintEqualDigits(QPainter &painter) const
{
    const QFontMetrics metrics(font());
    const QString shown = metrics.elidedText(text(), Qt::ElideRight, width());
    const qreal advance = MonospacedDigits::width(font(), shown);
    // Right and centre alignment place the text from its equal-digit advance; any other alignment
    // starts it at the left edge.
    qreal x = 0;
    if (alignment() & Qt::AlignRight)
        x = width() - advance;
    else if (alignment() & Qt::AlignHCenter)
        x = (width() - advance) / 2;
    MonospacedDigits::draw(
        painter, QPointF(x, (height() - metrics.height()) / 2.0 + metrics.ascent()), shown);
}

#include "moc_TintedLabel.cpp"
