#pragma once

#include "ui/cards/CardFoot.h"
#include "ui/cards/CardText.h"
#include "ui/cards/FaceInput.h"
#include "ui/cards/FaceTheme.h"

#include <QRectF>

class QPainter;

// The face of copied files: the first file's icon, the names and the folder they came from.
namespace FileFace {

struct Record
{
    // The first file, whose type's icon is drawn; found by its name, never read.
    QString path;
    CardText title;
    CardText detail;
    CardFoot::Record foot;

    friend bool operator==(const Record &, const Record &) = default;
};

// The first non-empty line of the text.
QString firstPath(const QString &text);

Record record(const FaceInput &input);
void paint(QPainter &painter, const Record &record, const QRectF &rect, const FaceTheme &theme);
qreal height(const Record &record, qreal width);

} // namespace FileFace
