#pragma once

#include "ui/cards/CardFoot.h"
#include "ui/cards/CardText.h"
#include "ui/cards/FaceInput.h"
#include "ui/cards/FaceTheme.h"

#include <QRectF>
#include <QSize>
#include <QUrl>

#include <optional>

class QPainter;

// The face of an image: a wide picture over a caption, a tall or square picture filling the
// card with the recognised text on a chip, or, without a picture to show, its title.
namespace ImageFace {

enum class Layout { Wide, Full, NoPicture };

struct Record
{
    Layout layout = Layout::NoPicture;
    std::optional<QUrl> picture;
    CardText title;
    // The wide caption's second line: "Code · Screenshot · 1200 × 800".
    ShelfMeta::Record caption;
    // The full picture's chip: the shelf word, then "Text" and the recognised text.
    bool chip = false;
    CardText chipWord;
    CardText chipLabel;
    CardText chipText;
    CardFoot::Record foot;

    friend bool operator==(const Record &, const Record &) = default;
};

// A wide picture needs its size, wider than tall; any other picture fills the card.
Layout layoutOf(const std::optional<QSize> &size, bool hasPicture);
// The text recognised in the picture: what follows the first blank line, trimmed.
QString recognisedText(const QString &text);

Record record(const FaceInput &input);
void paint(QPainter &painter, const Record &record, const QRectF &rect, const FaceTheme &theme);
qreal height(const Record &record, qreal width);

} // namespace ImageFace
