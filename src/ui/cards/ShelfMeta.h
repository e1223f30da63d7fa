#pragma once

#include "ui/cards/CardText.h"
#include "ui/clipkit/CardTab.h"

#include <QPointF>

#include <optional>

class QPainter;

// One line of a card: the word of its tab in medium weight, then " · " and the rest; only the
// rest without a tab word; nothing without either. The shelf's colour is left to the cap.
namespace ShelfMeta {

struct Record
{
    CardText word;
    CardText rest;

    bool isEmpty() const { return word.isEmpty() && rest.isEmpty(); }
    friend bool operator==(const Record &, const Record &) = default;
};

// The colour of a tab's word: ink for a shelf, faint for "Sorting…" and where a clip stays.
DynamicColor tint(const CardTab &tab);

Record of(const CardTab &tab, const std::optional<QString> &rest,
          const CardFont &font = CardFont::meta(), const DynamicColor &colour = Theme::ink2);

qreal height(const Record &record);
// Draws the line from its top-left corner, the rest cut to width; gives the width taken.
qreal paint(QPainter &painter, const Record &record, QPointF topLeft, qreal width,
            Appearance appearance);

} // namespace ShelfMeta
