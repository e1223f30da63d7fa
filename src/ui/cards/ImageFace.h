#pragma once

#include "ui/cards/PlaceholderFace.h"

// The face of an image: wide, full or no picture.
namespace ImageFace {

struct Record
{
    PlaceholderFace::Record placeholder;

    friend bool operator==(const Record &, const Record &) = default;
};

Record record(const FaceInput &input);
void paint(QPainter &painter, const Record &record, const QRectF &rect, const FaceTheme &theme);
qreal height(const Record &record, qreal width);

} // namespace ImageFace
