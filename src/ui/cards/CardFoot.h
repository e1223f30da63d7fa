#pragma once

#include "ui/cards/ShelfMeta.h"

#include <QRectF>

struct FaceTheme;

// The foot of a card: the shelf line (tab word and source text) on one line, a gap of at
// least 4, the trailing item, and room for the host's details button when it shows one.
namespace CardFoot {

inline constexpr qreal spacing = 6;
inline constexpr qreal minimumGap = 4;
// The room the host's details button takes at the trailing end.
inline constexpr qreal detailsRoom = 16;

struct Record
{
    ShelfMeta::Record line;
    CardText trailing;
    // The unread dot as the trailing item.
    bool unreadDot = false;

    friend bool operator==(const Record &, const Record &) = default;
};

Record of(const CardTab &tab, const std::optional<QString> &source, CardText trailing,
          bool unreadDot = false);

qreal height(const Record &record);
// Draws the foot in a row of its height at the bottom of `area`.
void paint(QPainter &painter, const Record &record, const QRectF &area, const FaceTheme &theme);

} // namespace CardFoot
