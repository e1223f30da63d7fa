#pragma once

#include "ui/cards/CardFoot.h"
#include "ui/cards/FaceInput.h"
#include "ui/cards/FaceTheme.h"

#include <QRectF>

class QPainter;

// The face of a saved idea: the text as a serif quotation, and the site or source below.
namespace QuoteFace {

struct Record
{
    CardText quotation;
    CardFoot::Record foot;

    friend bool operator==(const Record &, const Record &) = default;
};

Record record(const FaceInput &input);
void paint(QPainter &painter, const Record &record, const QRectF &rect, const FaceTheme &theme);
qreal height(const Record &record, qreal width);

} // namespace QuoteFace
