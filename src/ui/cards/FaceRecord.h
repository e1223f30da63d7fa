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

} // namespace FaceRecords
