#pragma once

#include "ui/cards/CardText.h"
#include "ui/cards/FaceInput.h"
#include "ui/cards/FaceTheme.h"
#include "ui/cards/ShelfMeta.h"

#include <QRectF>
#include <QUrl>

#include <optional>

class QPainter;

// The face of a link to a skills repository: its picture when it has one, owner/name, what
// the repository is, and an "Install…" pill.
namespace SkillRepoFace {

inline constexpr qreal pillHeight = 26;

struct Record
{
    std::optional<QUrl> picture;
    // "owner/", quieter, then the repository's name.
    CardText owner;
    CardText name;
    ShelfMeta::Record shelfLine;
    CardText pill;

    friend bool operator==(const Record &, const Record &) = default;
};

Record record(const FaceInput &input);
void paint(QPainter &painter, const Record &record, const QRectF &rect, const FaceTheme &theme);
qreal height(const Record &record, qreal width);
// The face has no foot: the host's details button stands level with the pill, at the right.
qreal detailsCentre(const Record &record, const QRectF &rect);
// Where the "Install…" pill stands in a card drawn into rect; a host that installs takes a
// click there.
QRectF pillRect(const Record &record, const QRectF &rect);

} // namespace SkillRepoFace
