/*
 * Lays out and draws an empty-state panel. geometry is the one layout routine: it sizes the panel
 * from the available width and wraps the title and description to the inner width. It then stacks
 * symbol, title, description and an optional button row, centring the panel. paint, the size hints
 * and placeActions all call geometry, so the painted panel, the reported heights and the button
 * positions agree. The buttons are real child widgets, moved into Geometry::actions after each
 * resize or added action.
 */
#include "ui/kit/EmptySlot.h"

#include "ui/kit/ActionButton.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/Theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr int slotTextFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;

QSizeF wrapped(const QString &text, const QFont &font, qreal width)
{
    // Empty text takes no height, though the spacing after it is still counted by geometry.
    if (text.isEmpty())
        return {width, 0};
    return {
        width,
        QFontMetricsF(font).boundingRect(QRectF(0, 0, width, 1e6), slotTextFlags, text).height()};
}

qreal panelWidth(qreal available)
{
    // Available 500 gives 500 − 48 = 452, clamped to 360; available 40 gives −8, clamped to 0.
    return std::clamp(available - 2 * EmptySlot::margin, 0.0, EmptySlot::maximumPanelWidth);
}

} // namespace

EmptySlot::EmptySlot(const QString &symbol, const QString &title, const QString &description,
                     QWidget *parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_title(title)
    , m_description(description)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Read as one element: the title, then the explanation.
    setAccessibleName(title);
    setAccessibleDescription(description);
}

ActionButton *EmptySlot::addAction(const QString &text)
{
    auto *button = new ActionButton(text, ActionButton::Style::Ghost, this);
    m_actions.append(button);
    button->show();
    // The preferred height grows with the button row, so the layout is told before the new button
    // is placed.
    updateGeometry();
    placeActions();
    return button;
}

QFont EmptySlot::titleFont()
{
    return Theme::font(17, QFont::DemiBold);
}

EmptySlot::Geometry EmptySlot::geometry(const QRectF &available, const QString &title,
                                        const QString &description, QSizeF actions)
{
    const qreal width = panelWidth(available.width());
    // Padding wider than the panel leaves an inner width of 0 rather than a negative one.
    const qreal inner = std::max(0.0, width - 2 * horizontalPadding);
    const QSizeF titleSize = wrapped(title, titleFont(), inner);
    const QSizeF descriptionSize = wrapped(description, Theme::Font::meta(), inner);
    const bool hasActions = !actions.isEmpty();
    // Without actions, a title 23 high and a description 16 high give 22 + 8 + 23 + 10 + 16 = 79,
    // so the panel is 79 + 52 = 131 high.
    const qreal content = symbolSide + labelSpacing + titleSize.height() + spacing +
                          descriptionSize.height() + (hasActions ? spacing + actions.height() : 0);
    const qreal height = content + 2 * verticalPadding;

    Geometry parts;
    // The top is held at least a margin below the available top, so a panel taller than the space
    // overflows at the bottom, never above.
    parts.panel = QRectF(available.center().x() - width / 2,
                         std::max(available.top() + margin, available.center().y() - height / 2),
                         width, height);
    const qreal left = parts.panel.left() + horizontalPadding;
    qreal y = parts.panel.top() + verticalPadding;
    parts.symbol = QRectF(parts.panel.center().x() - symbolSide / 2, y, symbolSide, symbolSide);
    y += symbolSide + labelSpacing;
    parts.title = QRectF(QPointF(left, y), titleSize);
    y += titleSize.height() + spacing;
    parts.description = QRectF(QPointF(left, y), descriptionSize);
    // y now lies a spacing below the description, where the button row starts.
    y += descriptionSize.height() + spacing;
    if (hasActions)
        parts.actions = QRectF(QPointF(parts.panel.center().x() - actions.width() / 2, y), actions);
    return parts;
}

EmptySlot::Geometry EmptySlot::paint(QPainter &painter, const QRectF &available,
                                     const QString &symbol, const QString &title,
                                     const QString &description, QSizeF actions,
                                     Appearance appearance)
{
    const Geometry parts = geometry(available, title, description, actions);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::pressboard.resolve(appearance));
    painter.drawPath(Shapes::roundedRect(parts.panel, cornerRadius));
    QPen dashes(Theme::ink3.withOpacity(0.3).resolve(appearance), 1);
    // Qt counts dashes in line widths: 4 on, 3 off.
    dashes.setDashPattern({4, 3});
    painter.setPen(dashes);
    painter.setBrush(Qt::NoBrush);
    // The same half-pixel inset as the fill, so the dashes stay inside the panel.
    painter.drawPath(
        Shapes::roundedRect(parts.panel.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5));

    Symbols::paint(painter, parts.symbol, symbol, Theme::ink3.resolve(appearance));
    painter.setFont(titleFont());
    painter.setPen(Theme::ink.resolve(appearance));
    painter.drawText(parts.title, slotTextFlags, title);
    painter.setFont(Theme::Font::meta());
    painter.setPen(Theme::ink2.resolve(appearance));
    painter.drawText(parts.description, slotTextFlags, description);
    painter.restore();
    return parts;
}

bool EmptySlot::hasHeightForWidth() const
{
    return true;
}

int EmptySlot::heightForWidth(int width) const
{
    // With zero height available, the top clamp puts the panel a margin down, and a margin is
    // added below; the result is rounded up to whole pixels.
    const Geometry parts = geometry(QRectF(0, 0, width, 0), m_title, m_description, actionsSize());
    return int(std::ceil(parts.panel.height() + 2 * margin));
}

QSize EmptySlot::sizeHint() const
{
    // Prefers the widest panel that is allowed, plus its margins.
    const int width = int(maximumPanelWidth + 2 * margin);
    return {width, heightForWidth(width)};
}

QSize EmptySlot::minimumSizeHint() const
{
    // The narrowest width that still fits the symbol inside the padding; the height is the one
    // measured at full width.
    const int width = int(2 * (margin + horizontalPadding) + symbolSide);
    return {width, heightForWidth(int(maximumPanelWidth + 2 * margin))};
}

void EmptySlot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, rect(), m_symbol, m_title, m_description, actionsSize(),
          appearanceOf(palette()));
}

void EmptySlot::resizeEvent(QResizeEvent *event)
{
    placeActions();
    QWidget::resizeEvent(event);
}

QSizeF EmptySlot::actionsSize() const
{
    QSizeF size(0, 0);
    for (const ActionButton *button : m_actions) {
        const QSize hint = button->sizeHint();
        // Spacing goes only between buttons: widths 80 and 60 give 80 + 8 + 60 = 148.
        size.rwidth() += hint.width() + (size.width() > 0 ? actionSpacing : 0);
        // The row is as tall as its tallest button.
        size.rheight() = std::max<qreal>(size.height(), hint.height());
    }
    return size;
}

void EmptySlot::placeActions()
{
    // Uses the same rect() as paintEvent, so the buttons land where the painted panel leaves them
    // room.
    const Geometry parts = geometry(rect(), m_title, m_description, actionsSize());
    qreal x = parts.actions.left();
    for (ActionButton *button : m_actions) {
        const QSize hint = button->sizeHint();
        button->setGeometry(QRectF(QPointF(x, parts.actions.top()), QSizeF(hint)).toRect());
        // This step must match the spacing in actionsSize, or the buttons would drift out of the
        // centred row.
        x += hint.width() + actionSpacing;
    }
}

#include "moc_EmptySlot.cpp"
