#include "ui/cards/TodayCardContent.h"

#include "ui/cards/TodayCard.h"
#include "ui/cards/TodayCardDrawing.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {
constexpr int fullWidth = 320;
}

TodayCardContent::TodayCardContent(TodayCard &card)
    : QWidget(&card)
    , m_card(card)
{
    setMouseTracking(true);
    setAccessibleName(TodayCardRecord::tr("Today"));
}

int TodayCardContent::heightForWidth(int width) const
{
    return int(std::ceil(TodayCardDrawing::height(m_card.record(), width)));
}

QSize TodayCardContent::sizeHint() const
{
    return {fullWidth, heightForWidth(fullWidth)};
}

void TodayCardContent::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const TodayCardRecord &record = m_card.record();
    TodayCardDrawing::paint(painter, record, rect(), appearanceOf(palette()));
}

void TodayCardContent::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton ? rowAt(event->position()) : std::nullopt;
    event->setAccepted(m_pressed.has_value());
}

void TodayCardContent::mouseReleaseEvent(QMouseEvent *event)
{
    const std::optional<qsizetype> pressed = std::exchange(m_pressed, std::nullopt);
    if (event->button() != Qt::LeftButton || !pressed)
        return;
    // A press dragged off its row and let go elsewhere opens nothing, as with a button.
    if (rowAt(event->position()) == pressed)
        m_card.open(*pressed);
}

void TodayCardContent::mouseMoveEvent(QMouseEvent *event)
{
    if (rowAt(event->position()))
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void TodayCardContent::leaveEvent(QEvent *)
{
    unsetCursor();
}

std::optional<qsizetype> TodayCardContent::rowAt(QPointF point) const
{
    return TodayCardDrawing::rowAt(m_card.record(), rect(), point);
}
