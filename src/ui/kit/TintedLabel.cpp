#include "ui/kit/TintedLabel.h"

#include "ui/kit/MonospacedDigits.h"

#include <QFontMetrics>
#include <QPainter>

TintedLabel::TintedLabel(const QString &text, const QFont &font, DynamicColor color, bool wrap,
                         QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_color(color)
    , m_wrap(wrap)
{
    setFont(font);
    setAccessibleName(text);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(wrap);
    setSizePolicy(policy);
}

void TintedLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void TintedLabel::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void TintedLabel::setEqualDigits(bool equal)
{
    m_equalDigits = equal;
    updateGeometry();
    update();
}

int TintedLabel::flags() const
{
    return int(m_alignment) | (m_wrap ? Qt::TextWordWrap : 0);
}

QSize TintedLabel::sizeHint() const
{
    const QFontMetrics metrics(font());
    if (equalDigits())
        return {int(MonospacedDigits::width(font(), m_text)) + 1, metrics.height()};
    if (!m_wrap)
        return {metrics.horizontalAdvance(m_text) + 1, metrics.height()};
    return {metrics.averageCharWidth() * 30, heightForWidth(metrics.averageCharWidth() * 30)};
}

QSize TintedLabel::minimumSizeHint() const
{
    const QFontMetrics metrics(font());
    return {m_wrap ? metrics.averageCharWidth() * 10 : 0, metrics.height()};
}

int TintedLabel::heightForWidth(int width) const
{
    const QFontMetrics metrics(font());
    return metrics.boundingRect(QRect(0, 0, std::max(width, 1), 100000), flags(), m_text).height();
}

void TintedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(m_color.resolve(this));
    if (equalDigits()) {
        paintEqualDigits(painter);
        return;
    }
    const QString shown =
        m_wrap ? m_text : QFontMetrics(font()).elidedText(m_text, Qt::ElideRight, width());
    painter.drawText(rect(), flags(), shown);
}

void TintedLabel::paintEqualDigits(QPainter &painter) const
{
    const QFontMetrics metrics(font());
    const QString shown = metrics.elidedText(m_text, Qt::ElideRight, width());
    const qreal advance = MonospacedDigits::width(font(), shown);
    qreal x = 0;
    if (m_alignment & Qt::AlignRight)
        x = width() - advance;
    else if (m_alignment & Qt::AlignHCenter)
        x = (width() - advance) / 2;
    painter.setFont(font());
    MonospacedDigits::draw(
        painter, QPointF(x, (height() - metrics.height()) / 2.0 + metrics.ascent()), shown);
}
