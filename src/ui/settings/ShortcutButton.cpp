/*
 * Lays out and paints a push button whose label is measured and drawn through MonospacedDigits
 * instead of by the style. sizeHint builds the content size from that width plus any icon and lets
 * the style add its frame. paintEvent has the style draw a button with no label, then centres the
 * icon and title inside the style's contents rectangle. Both methods use the same icon gap, so the
 * hint and the painted label agree.
 */
#include "ui/settings/ShortcutButton.h"

#include "ui/kit/MonospacedDigits.h"

#include <QFontMetricsF>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>
#include <cmath>

namespace {

// Between the icon and the title, as the style lays out a button's label.
constexpr int shortcutIconGap = 4;

} // namespace

ShortcutButton::ShortcutButton(QWidget *parent)
    : QPushButton(parent)
{}

// As the push button measures itself, with the room the title takes when drawn.
QSize ShortcutButton::sizeHint() const
{
    // With no title there is nothing to widen, so the plain button's own size is kept.
    if (text().isEmpty())
        return QPushButton::sizeHint();
    // Width is rounded up so a fractional title is never clipped; height is one line of the
    // widget's font.
    QSize contents(int(std::ceil(MonospacedDigits::width(font(), text()))), fontMetrics().height());
    if (!icon().isNull()) {
        contents.rwidth() += iconSize().width() + shortcutIconGap;
        // A taller icon sets the height: a 16-pixel icon beside a 14-pixel line gives 16.
        contents.setHeight(std::max(contents.height(), iconSize().height()));
    }
    QStyleOptionButton option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_PushButton, &option, contents, this);
}

void ShortcutButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString title = option.text;
    const QIcon icon = option.icon;
    // The style draws the button without its label, which is set here.
    option.text.clear();
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButton, option);

    const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    const qreal titleWidth = MonospacedDigits::width(font(), title);
    const int iconWidth = icon.isNull() ? 0 : iconSize().width() + shortcutIconGap;
    // Icon and title are centred as one block: contents 150 wide, icon 16 plus gap 4 and title 60
    // give x = left + 35.
    qreal x = contents.left() + (contents.width() - iconWidth - titleWidth) / 2;
    if (!icon.isNull()) {
        const QRect place(int(x), contents.center().y() - iconSize().height() / 2,
                          iconSize().width(), iconSize().height());
        icon.paint(&painter, place, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
        x += iconWidth;
    }
    const QFontMetricsF metrics(font());
    // Centres the line box vertically, then moves down by the ascent to reach the baseline.
    const qreal baseline =
        contents.top() + (contents.height() - metrics.height()) / 2 + metrics.ascent();
    painter.setFont(font());
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    MonospacedDigits::draw(painter, QPointF(x, baseline), title);
}

#include "moc_ShortcutButton.cpp"
