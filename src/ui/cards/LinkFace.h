#pragma once

#include "ui/cards/PlaceholderFace.h"

// The face of a link: picture, document, reading or plain card.
namespace LinkFace {

struct Record
{
    PlaceholderFace::Record placeholder;

    friend bool operator==(const Record &, const Record &) = default;
};

Record record(const FaceInput &input);
void paint(QPainter &painter, const Record &record, const QRectF &rect, const FaceTheme &theme);
qreal height(const Record &record, qreal width);

} // namespace LinkFace
