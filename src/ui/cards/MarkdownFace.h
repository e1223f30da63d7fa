#pragma once

#include "ui/cards/CardFoot.h"
#include "ui/cards/FaceInput.h"
#include "ui/cards/FaceTheme.h"

#include <QList>
#include <QRectF>

class QPainter;

// The face of a Markdown note: its first line as the heading and up to four lines after
// it, ruled like an index card when the note has a list.
namespace MarkdownFace {

inline constexpr int maxLines = 4;
inline constexpr qreal lineHeight = 22;

struct Line
{
    bool bullet = false;
    CardText text;

    friend bool operator==(const Line &, const Line &) = default;
};

struct Record
{
    CardText heading;
    QList<Line> lines;
    bool ruled = false;
    CardFoot::Record foot;

    friend bool operator==(const Record &, const Record &) = default;
};

Record record(const FaceInput &input);
void paint(QPainter &painter, const Record &record, const QRectF &rect, const FaceTheme &theme);
qreal height(const Record &record, qreal width);

} // namespace MarkdownFace
