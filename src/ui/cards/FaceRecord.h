#pragma once

#include "ui/cards/CodeFace.h"
#include "ui/cards/ColourFace.h"
#include "ui/cards/FaceKind.h"
#include "ui/cards/FileFace.h"
#include "ui/cards/ImageFace.h"
#include "ui/cards/LinesFace.h"
#include "ui/cards/LinkFace.h"
#include "ui/cards/MarkdownFace.h"
#include "ui/cards/PromptFace.h"
#include "ui/cards/QuoteFace.h"
#include "ui/cards/SecretFace.h"
#include "ui/cards/SkillRepoFace.h"
#include "ui/cards/TextFace.h"

#include <variant>

// The record of whichever face a clip gets. Every face follows one convention, in a
// namespace of its own: record(input) makes its plain-data record, paint(painter, record,
// rect, theme) draws it into the card's rectangle, height(record, width) is the height it
// needs when the card fits its content. The alternatives stand in FaceKind's order.
using FaceRecord =
    std::variant<SecretFace::Record, SkillRepoFace::Record, LinkFace::Record, ColourFace::Record,
                 CodeFace::Record, MarkdownFace::Record, ImageFace::Record, FileFace::Record,
                 QuoteFace::Record, PromptFace::Record, LinesFace::Record, TextFace::Record>;

namespace FaceRecords {

// The record of the face ClipCardFace::content chooses.
FaceRecord of(const FaceInput &input);

inline FaceKind kindOf(const FaceRecord &record)
{
    return FaceKind(record.index());
}

void paint(QPainter &painter, const FaceRecord &record, const QRectF &rect, const FaceTheme &theme);
qreal height(const FaceRecord &record, qreal width);

// The height of the middle of the host's details button in the card: level with the foot,
// or for a face without one, with its last row.
qreal detailsCentre(const FaceRecord &record, const QRectF &card);
inline constexpr int detailsSide = 22;
inline constexpr int detailsSymbolSide = 14;

// The host's details button: 22 across, 8 in from the card's right edge, at detailsCentre.
QRectF detailsArea(const FaceRecord &record, const QRectF &card);
// The button's symbol, for a host that paints its cards instead of placing a button on them.
void paintDetailsSymbol(QPainter &painter, const FaceRecord &record, const QRectF &card,
                        Appearance appearance);
// A face that is all picture shows the details button only while the card is pointed at or
// the button has the focus, on a backing of its own.
bool detailsOnDemand(const FaceRecord &record);

} // namespace FaceRecords
