#pragma once

#include "clips/ClipEnums.h"
#include "ui/kit/DynamicColor.h"

#include <QWidget>

#include <optional>

class Breathing;
class BreathingTicker;

// The small coloured tab that marks a clip's shelf: a bare mark, or inline before the
// shelf's name. While the server files the clip it is an empty outline that pulses.
class ShelfTab : public QWidget
{
    Q_OBJECT

public:
    enum class Style { Inline, Mark };

    ShelfTab(std::optional<Collection> shelf, bool sorting, Style style, QWidget *parent = nullptr,
             BreathingTicker *ticker = nullptr);

    void setShelf(std::optional<Collection> shelf, bool sorting);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The tab shape alone, for pieces that draw it themselves; outlineOpacity is the
    // pulse of a sorting outline. A valid, opaque ground is the colour under the tab (see
    // GroundPicture).
    static void paintTab(QPainter &painter, const QRectF &rect, std::optional<Collection> shelf,
                         bool sorting, Appearance appearance, qreal outlineOpacity = 1,
                         const QColor &ground = QColor());

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString text() const;
    QSizeF tabSize() const;
    void refresh();

    std::optional<Collection> m_shelf;
    bool m_sorting;
    Style m_style;
    Breathing *m_breathing;
};
