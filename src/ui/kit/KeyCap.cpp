/*
 * Draws a key name on a rounded cap in one of two looks. keyCapLook turns the style into font,
 * padding, minimum size, radius and colours; the constructor, sizeHint and paintEvent each ask it
 * afresh, so size and drawing agree. The Hint look measures and draws through MonospacedDigits
 * from the left padding, while the Large look uses the font's own advance and centres the text in
 * the cap.
 */
#include "ui/kit/KeyCap.h"

#include "ui/kit/MonospacedDigits.h"
#include "ui/kit/Theme.h"

#include <QPainter>

namespace {

struct KeyCapLook
{
    QFont font;
    int horizontalPadding;
    int verticalPadding;
    QSize minimum;
    qreal radius;
    DynamicColor fill;
    DynamicColor ink;
    // Digits take equal room and the keys start at the padding; otherwise they are centred.
    bool equalDigits;
};

// Only Hint is picked out; any other style gets the Large look, whose minimum keeps a one-letter
// cap at 44 by 40.
KeyCapLook keyCapLook(KeyCap::Style style)
{
    if (style == KeyCap::Style::Hint)
        return {Theme::font(12, QFont::Medium), 6,           1,   QSize(0, 0), 5,
                Theme::ink.withOpacity(0.05),   Theme::ink3, true};
    return {Theme::font(Theme::designSize(Theme::TextStyle::Title2), QFont::Medium),
            10,
            0,
            QSize(KeyCap::largeMinimumWidth, KeyCap::largeHeight),
            8,
            Theme::quaternary,
            Theme::primary,
            false};
}

} // namespace

KeyCap::KeyCap(const QString &keys, Style style, QWidget *parent)
    : QWidget(parent)
    , m_keys(keys)
    , m_style(style)
{
    setFont(keyCapLook(style).font);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(keys);
}

QSize KeyCap::sizeHint() const
{
    const KeyCapLook look = keyCapLook(m_style);
    const QFontMetrics metrics(font());
    // Equal digits round their fractional width up.
    const int text = look.equalDigits ? int(MonospacedDigits::width(font(), m_keys)) + 1
                                      : metrics.horizontalAdvance(m_keys);
    // Text plus padding on both sides, never below the minimum: a Large name 60 wide gives 80, one
    // 20 wide still gets 44.
    return QSize(text + 2 * look.horizontalPadding, metrics.height() + 2 * look.verticalPadding)
        .expandedTo(look.minimum);
}

void KeyCap::paintEvent(QPaintEvent *)
{
    const KeyCapLook look = keyCapLook(m_style);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(look.fill.resolve(this));
    painter.drawRoundedRect(QRectF(rect()), look.radius, look.radius);
    painter.setPen(look.ink.resolve(this));
    if (!look.equalDigits) {
        painter.drawText(rect(), Qt::AlignCenter, m_keys);
        return;
    }
    const QFontMetricsF metrics(font());
    // The baseline sits one ascent below the top padding, so Hint text starts at (6, 1 + ascent).
    MonospacedDigits::draw(
        painter, QPointF(look.horizontalPadding, look.verticalPadding + metrics.ascent()), m_keys);
}

#include "moc_KeyCap.cpp"
