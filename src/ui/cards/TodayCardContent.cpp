/*
 * Widget inside TodayCard that paints and hit-tests through TodayCardDrawing, always with the
 * card's current record and its own rect, so drawing and clicking share one layout. It keeps a
 * pressed row from press to release and a focused row for the keyboard. rowsChanged() must run
 * whenever the record's rows change, so that the focus policy and the focused index stay in range.
 */
#include "ui/cards/TodayCardContent.h"

#include "ui/cards/TodayCard.h"
#include "ui/cards/TodayCardDrawing.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
// Width the size hint assumes; the hinted height then follows from heightForWidth at that width.
constexpr int fullWidth = 320;
}

TodayCardContent::TodayCardContent(TodayCard &card)
    : QWidget(&card)
    , m_card(card)
{
    setMouseTracking(true);
    setAccessibleName(TodayCardRecord::tr("Today"));
    // Sets the first focus policy from the rows the record starts with.
    rowsChanged();
}

void TodayCardContent::rowsChanged()
{
    const qsizetype rows = m_card.record().rows().size();
    setFocusPolicy(rows > 0 ? Qt::StrongFocus : Qt::NoFocus);
    // When rows shrink, the focus moves to the last remaining row: focus on row 3 with two rows
    // left becomes row 1. With no rows it is cleared.
    if (m_focused && *m_focused >= rows)
        m_focused = rows > 0 ? std::optional(rows - 1) : std::nullopt;
    update();
}

int TodayCardContent::heightForWidth(int width) const
{
    // Rounded up so a fractional layout height is never clipped by a pixel.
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
    // The focused row survives losing focus but is only ringed while the widget has focus.
    TodayCardDrawing::paint(painter, record, rect(), appearanceOf(palette()),
                            hasFocus() ? m_focused : std::nullopt);
}

void TodayCardContent::mousePressEvent(QMouseEvent *event)
{
    // Only a left press on a row is accepted; any other press is left unaccepted for the parent.
    m_pressed = event->button() == Qt::LeftButton ? rowAt(event->position()) : std::nullopt;
    event->setAccepted(m_pressed.has_value());
}

void TodayCardContent::mouseReleaseEvent(QMouseEvent *event)
{
    // The pressed row is cleared on every release, so a later release cannot reuse it.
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

void TodayCardContent::keyPressEvent(QKeyEvent *event)
{
    const qsizetype rows = m_card.record().rows().size();
    if (rows == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    // With no row focused yet, the keys act as if row 0 were.
    const qsizetype at = m_focused.value_or(0);
    switch (event->key()) {
    case Qt::Key_Down:
        // Arrows stop at the first and last rows instead of wrapping.
        m_focused = std::min(at + 1, rows - 1);
        break;
    case Qt::Key_Up:
        m_focused = std::max(at - 1, qsizetype(0));
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        m_card.open(at);
        break;
    default:
        // Unhandled keys go to the base class and skip the repaint.
        QWidget::keyPressEvent(event);
        return;
    }
    update();
}

void TodayCardContent::focusInEvent(QFocusEvent *event)
{
    // Focus arriving for the first time starts on row 0; a row kept from earlier focus stays.
    if (!m_focused)
        m_focused = 0;
    update();
    QWidget::focusInEvent(event);
}

void TodayCardContent::focusOutEvent(QFocusEvent *event)
{
    update();
    QWidget::focusOutEvent(event);
}

std::optional<qsizetype> TodayCardContent::rowAt(QPointF point) const
{
    return TodayCardDrawing::rowAt(m_card.record(), rect(), point);
}

#include "moc_TodayCardContent.cpp"
