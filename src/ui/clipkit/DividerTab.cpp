/*
 * A checkable tab button whose raise amount, from 0 to 1, drives its height, shadow, fill and
 * label colour. setSelected either jumps raise to its end or runs a spring animation toward it,
 * and each step relayouts and repaints. The label lays out the title, an optional count and an
 * optional unread dot from left to right; sizeHint adds up the same widths and gaps so the tab is
 * sized for exactly what paintLabel draws. A thin cap along the top is coloured by the item's cap
 * tone.
 */
#include "ui/clipkit/DividerTab.h"

#include "ui/kit/MonospacedDigits.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/Spring.h"
#include "ui/kit/Theme.h"

#include <QPainter>
#include <QVariantAnimation>

namespace {

DynamicColor capColour(const TabCap &cap)
{
    // Neutral falls through to ink.
    switch (cap.tone) {
    case TabCap::Tone::Quiet:
        return Theme::ink3;
    case TabCap::Tone::Shelf:
        return Theme::pigment(cap.shelf);
    case TabCap::Tone::Neutral:
        break;
    }
    return Theme::ink;
}

// Side padding, gap between label parts, unread dot size, the extra height a fully raised tab
// gains, corner radius, and cap height.
constexpr qreal padding = 13;
constexpr qreal gap = 6;
constexpr qreal dot = 6;
constexpr qreal tabLift = 4;
constexpr qreal corner = 7;
constexpr qreal capHeight = 3;
// A pressed plain button shows its label dimmed.
constexpr qreal pressedOpacity = 0.6;

QColor mixed(const QColor &from, const QColor &to, qreal amount)
{
    // Linear blend on every channel, alpha included: 0 gives from, 1 gives to, 0.5 the midpoint.
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * amount),
                            float(from.greenF() + (to.greenF() - from.greenF()) * amount),
                            float(from.blueF() + (to.blueF() - from.blueF()) * amount),
                            float(from.alphaF() + (to.alphaF() - from.alphaF()) * amount));
}

} // namespace

DividerTab::DividerTab(const DividerTabs::Item &item, qreal height, qreal fontSize, QWidget *parent)
    : QAbstractButton(parent)
    , m_item(item)
    , m_height(height)
    , m_fontSize(fontSize)
    , m_raiseAnimation(new QVariantAnimation(this))
{
    m_raiseAnimation->setEasingCurve(springCurve<Theme::Motion::settle>());
    m_raiseAnimation->setDuration(springDurationMs<Theme::Motion::settle>());
    // Every animation step grows the height by up to tabLift, so geometry is updated along with
    // the repaint.
    connect(m_raiseAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_raise = v.toReal();
        updateGeometry();
        update();
    });
    setCheckable(true);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setText(item.title);
    setAccessibleName(item.title);
    QStringList description;
    // The description lists the count and "Unread" when present, for example "12, Unread".
    if (item.count)
        description.append(QString::number(*item.count));
    if (item.unread)
        description.append(tr("Unread"));
    setAccessibleDescription(description.join(QStringLiteral(", ")));
}

const DividerTabs::Item &DividerTab::item() const
{
    return m_item;
}

void DividerTab::setSelected(bool selected, bool animated)
{
    // The checked state is set even when selection is unchanged, so it always matches.
    setChecked(selected);
    if (selected == m_selected)
        return;
    m_selected = selected;
    // An animation runs from the current raise, so reversing midway continues from where the tab
    // is.
    m_raiseAnimation->stop();
    if (animated) {
        m_raiseAnimation->setStartValue(m_raise);
        m_raiseAnimation->setEndValue(selected ? 1.0 : 0.0);
        m_raiseAnimation->start();
        return;
    }
    // Without animation the tab jumps straight to its end state.
    m_raise = selected ? 1 : 0;
    updateGeometry();
    update();
}

bool DividerTab::isSelected() const
{
    return m_selected;
}

QFont DividerTab::titleFont() const
{
    // The selected tab uses a heavier title, so its width in sizeHint changes with selection.
    return Theme::font(m_fontSize, m_selected ? QFont::DemiBold : QFont::Medium);
}

QFont DividerTab::countFont() const
{
    return Theme::font(m_fontSize, QFont::Medium);
}

QString DividerTab::countText() const
{
    return m_item.count ? QString::number(*m_item.count) : QString();
}

QSize DividerTab::sizeHint() const
{
    // Padding on both sides plus the title; the count adds a gap and its digit width, the dot a
    // gap and 6. Height is rounded up, so height 28 at raise 0.5 gives 30.
    qreal width = 2 * padding + QFontMetricsF(titleFont()).horizontalAdvance(m_item.title);
    if (m_item.count)
        width += gap + MonospacedDigits::width(countFont(), countText());
    if (m_item.unread)
        width += gap + dot;
    return QSize(qCeil(width), qCeil(m_height + m_raise * tabLift));
}

QSize DividerTab::minimumSizeHint() const
{
    // The tab never shrinks below its preferred size.
    return sizeHint();
}

void DividerTab::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Appearance appearance = appearanceOf(palette());
    paintBackground(painter, appearance);
    // Pressing dims only the label; the background is painted before the opacity changes.
    if (isDown())
        painter.setOpacity(pressedOpacity);
    paintLabel(painter, appearance);
}

void DividerTab::paintBackground(QPainter &painter, Appearance appearance) const
{
    const QRectF bounds = rect();
    const QPainterPath shape = Shapes::roundedRect(bounds, corner, 0);
    // Two dark layers scaled by raise, reaching alpha 10 and 15 when fully raised, one widened by
    // a pixel and one shifted a pixel up.
    if (m_raise > 0) {
        // A soft shadow cast upwards, so the raised tab lifts off the ones beside it.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, qRound(10 * m_raise)));
        painter.drawPath(Shapes::roundedRect(bounds.adjusted(-1, -1, 1, 0), corner + 1, 0));
        painter.setBrush(QColor(0, 0, 0, qRound(15 * m_raise)));
        painter.drawPath(shape.translated(0, -1));
    }
    // The fill moves from pressboard towards paper as the tab rises.
    painter.fillPath(shape, mixed(Theme::pressboard.resolve(appearance),
                                  Theme::paper.resolve(appearance), m_raise));
    painter.save();
    // The cap is the tab's own shape clipped to its top 3 pixels.
    painter.setClipRect(QRectF(bounds.left(), bounds.top(), bounds.width(), capHeight));
    painter.fillPath(shape, capColour(m_item.cap).resolve(appearance));
    painter.restore();
}

void DividerTab::paintLabel(QPainter &painter, Appearance appearance) const
{
    const QFont title = titleFont();
    const QFontMetricsF titleMetrics(title);
    // Centred in the part of the tab below its cap.
    const qreal middle = (capHeight + height()) / 2.0;
    // Putting the baseline half the ascent-minus-descent below middle centres the glyphs' height
    // on it.
    const qreal baseline = middle + (titleMetrics.ascent() - titleMetrics.descent()) / 2;
    qreal x = padding;
    painter.setFont(title);
    // The title darkens from ink2 to ink as the tab rises.
    painter.setPen(mixed(Theme::ink2.resolve(appearance), Theme::ink.resolve(appearance), m_raise));
    painter.drawText(QPointF(x, baseline), m_item.title);
    x += titleMetrics.horizontalAdvance(m_item.title);
    if (m_item.count) {
        x += gap;
        painter.setFont(countFont());
        painter.setPen(Theme::ink3.resolve(appearance));
        MonospacedDigits::draw(painter, QPointF(x, baseline), countText());
        x += MonospacedDigits::width(countFont(), countText());
    }
    if (m_item.unread) {
        x += gap;
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::accent.resolve(appearance));
        // The dot is centred on the same middle as the text.
        painter.drawEllipse(QRectF(x, middle - dot / 2, dot, dot));
    }
}

#include "moc_DividerTab.cpp"
