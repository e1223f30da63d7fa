/*
 * Paints one hot-key name centred on a filled rounded cap and sizes itself to fit the name.
 */
#include "ui/onboarding/WelcomeKeyCap.h"

#include "ui/kit/Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr qreal keyCapRadius = 8;
constexpr int sidePadding = 10;

} // namespace

WelcomeKeyCap::WelcomeKeyCap(const QString &key, QWidget *parent)
    : QWidget(parent)
    , m_key(key)
{
    setFont(Theme::font(Theme::designSize(Theme::TextStyle::Title2), QFont::Medium));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(key);
}

QSize WelcomeKeyCap::sizeHint() const
{
    // E.g. a 30 px name gives 30 + 20 = 50 px; a 20 px name gives 40, raised to the 44 px floor.
    const int text = QFontMetrics(font()).horizontalAdvance(m_key) + 2 * sidePadding;
    return {std::max(minimumWidth, text), height};
}

void WelcomeKeyCap::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath cap;
    cap.addRoundedRect(QRectF(rect()), keyCapRadius, keyCapRadius);
    // Colours are resolved at paint time, so a change of theme shows on the next repaint.
    painter.fillPath(cap, Theme::quaternary.resolve(this));
    painter.setPen(Theme::primary.resolve(this));
    painter.drawText(rect(), Qt::AlignCenter, m_key);
}
