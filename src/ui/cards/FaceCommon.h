#pragma once

#include "ui/cards/CardFoot.h"
#include "ui/cards/FaceInput.h"

#include <optional>

struct ClipDisplay;

// The pieces the faces share: the foot with its source line, the card time, the copy hint
// and the reading line of a read-shelf link.
namespace FaceCommon {

// The clip's title when it has one that is not blank.
std::optional<QString> title(const Clip &clip);
// The display source and the tag, those present joined by " · ".
std::optional<QString> footSource(const FaceInput &input, const ClipDisplay &strings);
// The card time: the short time of the clip's creation, in the foot's font and colour.
CardText when(const FaceInput &input, const ClipDisplay &strings);
// "Ctrl+C", the trailing item of the code face: the copy key as this desktop names it.
CardText copyHint();
// The shared foot with the given trailing item.
CardFoot::Record foot(const FaceInput &input, const ClipDisplay &strings, CardText trailing);

// The shelf word, the stars, the reading time and, while unread, the dot.
struct ReadingLine
{
    ShelfMeta::Record word;
    std::optional<int> stars;
    CardText minutes;
    bool unread = false;

    friend bool operator==(const ReadingLine &, const ReadingLine &) = default;
};

ReadingLine readingLine(const FaceInput &input);
qreal height(const ReadingLine &line);
// Draws the line from its top-left corner across width.
void paint(QPainter &painter, const ReadingLine &line, QPointF topLeft, qreal width,
           Appearance appearance);

} // namespace FaceCommon
