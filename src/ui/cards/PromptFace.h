#pragma once

#include "ui/cards/CardFoot.h"
#include "ui/cards/FaceInput.h"
#include "ui/cards/FaceTheme.h"

#include <QRectF>

class QPainter;

// The face of a prompt: the prompt in italic serif, its double-dash parameters in
// monospace beneath, and a foot that names the tag (or "Prompt") before the source.
namespace PromptFace {

struct Record
{
    CardText prompt;
    // Empty when the prompt has no parameters.
    CardText parameters;
    CardFoot::Record foot;

    friend bool operator==(const Record &, const Record &) = default;
};

Record record(const FaceInput &input);
void paint(QPainter &painter, const Record &record, const QRectF &rect, const FaceTheme &theme);
qreal height(const Record &record, qreal width);

} // namespace PromptFace
