#pragma once

#include "ui/cards/CardFoot.h"
#include "ui/cards/CardText.h"
#include "ui/cards/FaceCommon.h"
#include "ui/cards/FaceInput.h"
#include "ui/cards/FaceTheme.h"

#include <QRectF>
#include <QUrl>

#include <optional>

class QPainter;

// The face of a link: a picture card when the clip has a usable picture, a document card for
// an office document or archive, a reading card on the read shelf, a plain card otherwise.
namespace LinkFace {

enum class Variant { Picture, Document, Reading, Plain };

struct Record
{
    Variant variant = Variant::Plain;
    std::optional<QUrl> picture;
    // The site or host: the first line of the reading and plain cards.
    CardText source;
    CardText title;
    // The server's summary, on the plain card.
    CardText summary;
    // Under a picture off the read shelf: the shelf word, the site and the tag.
    ShelfMeta::Record shelfLine;
    // Under a picture on the read shelf.
    std::optional<FaceCommon::ReadingLine> readingLine;
    // The reading card's stars and, under them, the reason.
    std::optional<int> stars;
    CardText reason;
    // The document card's extension and host.
    QString ext;
    CardText host;
    CardFoot::Record foot;

    friend bool operator==(const Record &, const Record &) = default;
};

// Picture, then document (by the text's first line), then the read shelf, then plain.
Variant variantOf(const Clip &clip, bool hasPicture);

Record record(const FaceInput &input);
void paint(QPainter &painter, const Record &record, const QRectF &rect, const FaceTheme &theme);
qreal height(const Record &record, qreal width);

} // namespace LinkFace
