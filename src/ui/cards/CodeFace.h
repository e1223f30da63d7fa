#pragma once

#include "ui/cards/CardFoot.h"
#include "ui/cards/FaceInput.h"
#include "ui/cards/FaceTheme.h"

#include <QRectF>

class QPainter;

// The face of code, JSON or a command in monospace: a command after a "$ " prompt, code as
// its first coloured lines; the foot offers the copy keys.
namespace CodeFace {

// Lines of code coloured; one fewer is shown.
inline constexpr int colouredLines = 6;

struct Record
{
    // "$ " for a command, else empty.
    CardText prompt;
    CardText code;
    CardFoot::Record foot;

    friend bool operator==(const Record &, const Record &) = default;
};

Record record(const FaceInput &input);
void paint(QPainter &painter, const Record &record, const QRectF &rect, const FaceTheme &theme);
qreal height(const Record &record, qreal width);

} // namespace CodeFace
