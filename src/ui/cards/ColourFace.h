#pragma once

#include "present/ClipColor.h"
#include "ui/cards/CardText.h"
#include "ui/cards/FaceInput.h"
#include "ui/cards/FaceTheme.h"
#include "ui/cards/ShelfMeta.h"

#include <QRectF>

#include <optional>

class QPainter;

// The face of a colour: a swatch across the top, its code under it.
namespace ColourFace {

inline constexpr qreal swatchHeight = 104;

struct Record
{
    // Absent when the text is not a colour: the swatch is grey and the text stands as code.
    std::optional<ClipColor> colour;
    CardText code;
    // The shelf word, then "Throwaway · 30 days" or the source.
    ShelfMeta::Record trailing;

    friend bool operator==(const Record &, const Record &) = default;
};

// The swatch's fill: the colour in sRGB with its opacity, each part kept within 0…1.
QColor swatchColour(const std::optional<ClipColor> &colour, Appearance appearance);

Record record(const FaceInput &input);
void paint(QPainter &painter, const Record &record, const QRectF &rect, const FaceTheme &theme);
qreal height(const Record &record, qreal width);

} // namespace ColourFace
