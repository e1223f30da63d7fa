/*
 * Chooses a card face for a clip, passes drawing and measuring on to it, and places the details
 * button. of() turns ClipCardFace::content's choice into the matching face's record. paint and
 * height visit the variant and call the overload in the face's own namespace. A skill-repo face
 * gives its own details centre; every other face centres the button on the foot line.
 */
#include "ui/cards/FaceRecord.h"

#include "ui/cards/CardFont.h"
#include "ui/cards/ClipCardFace.h"
#include "ui/cards/FaceFrame.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/Theme.h"

#include <QFontMetricsF>

namespace FaceRecords {

FaceRecord of(const FaceInput &input)
{
    // Each kind returns the record at the same index of the variant, which kindOf relies on when
    // it turns the index back into a kind.
    switch (ClipCardFace::content(input.clip)) {
    case FaceKind::Secret:
        return SecretFace::record(input);
    case FaceKind::SkillRepo:
        return SkillRepoFace::record(input);
    case FaceKind::Link:
        return LinkFace::record(input);
    case FaceKind::Colour:
        return ColourFace::record(input);
    case FaceKind::Code:
        return CodeFace::record(input);
    case FaceKind::Markdown:
        return MarkdownFace::record(input);
    case FaceKind::Image:
        return ImageFace::record(input);
    case FaceKind::File:
        return FileFace::record(input);
    case FaceKind::Quote:
        return QuoteFace::record(input);
    case FaceKind::Prompt:
        return PromptFace::record(input);
    case FaceKind::Lines:
        return LinesFace::record(input);
    case FaceKind::Text:
        return TextFace::record(input);
    }
    Q_UNREACHABLE();
    return TextFace::record(input);
}

void paint(QPainter &painter, const FaceRecord &record, const QRectF &rect, const FaceTheme &theme)
{
    // Each face's paint is found beside its record.
    std::visit([&](const auto &face) { paint(painter, face, rect, theme); }, record);
}

qreal height(const FaceRecord &record, qreal width)
{
    // Same dispatch as paint: argument-dependent lookup finds the height that the face's namespace
    // declares for its record.
    return std::visit([&](const auto &face) { return height(face, width); }, record);
}

qreal detailsCentre(const FaceRecord &record, const QRectF &card)
{
    // A skill-repo face places the button itself.
    if (const auto *skills = std::get_if<SkillRepoFace::Record>(&record))
        return SkillRepoFace::detailsCentre(*skills, card);
    // Otherwise the middle of the foot line: padding above the card's bottom, then half a meta
    // line up.
    return card.bottom() - FaceFrame::padding - QFontMetricsF(CardFont::meta().font()).height() / 2;
}

QRectF detailsArea(const FaceRecord &record, const QRectF &card)
{
    const qreal centre = detailsCentre(record, card);
    // For a card whose right edge is at 300, the square spans 270 to 292 across.
    return {card.right() - 8 - detailsSide, centre - detailsSide / 2, detailsSide, detailsSide};
}

void paintDetailsSymbol(QPainter &painter, const FaceRecord &record, const QRectF &card,
                        Appearance appearance)
{
    const QPointF centre = detailsArea(record, card).center();
    // The 14-wide symbol is centred in the 22-wide area, 4 from each side.
    const QRectF symbol(centre.x() - detailsSymbolSide / 2, centre.y() - detailsSymbolSide / 2,
                        detailsSymbolSide, detailsSymbolSide);
    Symbols::paint(painter, symbol, QStringLiteral("info.circle"), Theme::ink3.resolve(appearance));
}

bool detailsOnDemand(const FaceRecord &record)
{
    const auto *image = std::get_if<ImageFace::Record>(&record);
    // Only an image face in its full layout counts as all picture.
    return image && image->layout == ImageFace::Layout::Full;
}

} // namespace FaceRecords
