#pragma once

#include "ui/cards/CardFoot.h"
#include "ui/cards/FaceInput.h"
#include "ui/cards/FaceTheme.h"

#include <QList>
#include <QRectF>

class QPainter;

// The face of a contact or a few short lines: a heading and up to three rows, an e-mail
// address in the accent colour.
namespace LinesFace {

inline constexpr int maxRows = 3;

struct Record
{
    CardText heading;
    QList<CardText> rows;
    CardFoot::Record foot;

    friend bool operator==(const Record &, const Record &) = default;
};

Record record(const FaceInput &input);
void paint(QPainter &painter, const Record &record, const QRectF &rect, const FaceTheme &theme);
qreal height(const Record &record, qreal width);

} // namespace LinesFace
