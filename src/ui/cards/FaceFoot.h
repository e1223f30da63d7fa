#pragma once

#include "ui/cards/CardText.h"
#include "ui/cards/FaceInput.h"
#include "ui/cards/FaceTheme.h"
#include "ui/kit/CardTab.h"

#include <QRectF>

#include <initializer_list>
#include <optional>

struct ClipDisplay;

class QPainter;

// The foot line of a card: the shelf word and the source text at the left, one item at the
// right (a time, a hint, an unread dot), and room for the details button when the card has
// one. The left text gives way first.
struct FaceFoot
{
    // Kept clear at the right end for the host's details button.
    static constexpr qreal detailsRoom = 30;
    // Where the card puts its details button: at the right end of the foot line, which stands
    // this far above the card's bottom edge.
    static constexpr qreal bottomInset = 14;
    static constexpr qreal detailsSide = 22;
    static constexpr qreal detailsRight = 8;
    static QRectF detailsArea(const QRectF &card);
    static constexpr qreal gap = 8;

    CardText lead;
    CardText trailing;
    bool unreadDot = false;

    // The shelf word of the tab and the source text, those present joined by " · ".
    static FaceFoot of(const CardTab &tab, const std::optional<QString> &source,
                       CardText trailing = {});
    // The foot most faces share: the display source and the tag, and the card time.
    static FaceFoot shared(const FaceInput &input, const ClipDisplay &strings);
    // The parts present, joined by " · ".
    static QString joined(std::initializer_list<std::optional<QString>> parts);
    // "Code · rest", the shelf word left out when the tab has none; empty for neither.
    static QString shelfMeta(const CardTab &tab, const std::optional<QString> &rest);

    // One meta line.
    static qreal height();
    // Draws the line with its bottom at the bottom of the given rectangle.
    void paint(QPainter &painter, const QRectF &line, const FaceTheme &theme) const;

    friend bool operator==(const FaceFoot &, const FaceFoot &) = default;
};
