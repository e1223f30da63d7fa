#pragma once

#include "ui/cards/CardFoot.h"
#include "ui/cards/FaceInput.h"
#include "ui/cards/FaceTheme.h"

#include <QRectF>

class QPainter;

// The face of running text: the title when there is one worth showing, and the summary or
// the text itself as a few lines beneath.
namespace TextFace {

struct Record
{
    // Empty when the clip's title would only repeat its first line.
    CardText title;
    CardText body;
    CardFoot::Record foot;

    friend bool operator==(const Record &, const Record &) = default;
};

Record record(const FaceInput &input);
void paint(QPainter &painter, const Record &record, const QRectF &rect, const FaceTheme &theme);
qreal height(const Record &record, qreal width);

} // namespace TextFace
