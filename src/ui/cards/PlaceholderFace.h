#pragma once

#include "ui/cards/CardText.h"
#include "ui/cards/FaceInput.h"
#include "ui/cards/FaceTheme.h"

#include <QRectF>

class QPainter;

// The plain face of a card whose own face is not drawn yet: the display title and a foot.
namespace PlaceholderFace {

struct Record
{
    CardText title;
    CardText foot;

    friend bool operator==(const Record &, const Record &) = default;
};

Record record(const FaceInput &input);
void paint(QPainter &painter, const Record &record, const QRectF &rect, const FaceTheme &theme);
qreal height(const Record &record, qreal width);

} // namespace PlaceholderFace
