/*
 * Builds and draws a card's foot line: a lead text made of the tab's shelf word and a source, and
 * at the right either one trailing item or an unread dot. paint works from the right end inward.
 * It keeps room for a details button, places the right-hand item, then gives the lead whatever
 * width is left, so the lead gives way first.
 */
#include "ui/cards/FaceFoot.h"

#include "present/ClipDisplay.h"
#include "ui/cards/ClipCardFace.h"
#include "ui/kit/UnreadDot.h"

#include <QFontMetricsF>
#include <QStringList>

FaceFoot FaceFoot::of(const CardTab &tab, const std::optional<QString> &source, CardText trailing)
{
    FaceFoot foot;
    foot.lead = CardText(shelfMeta(tab, source), FontSpec::meta(), Theme::ink2);
    foot.trailing = std::move(trailing);
    return foot;
}

FaceFoot FaceFoot::shared(const FaceInput &input, const ClipDisplay &strings)
{
    // Source and tag are joined after the shelf word, so all three share one separator: "Code ·
    // source · tag".
    return of(input.tab, joined({strings.source, ClipCardFace::tag(input.clip)}),
              CardText(ClipDisplay::shortTime(input.clip.createdAt, input.now, strings.calendar),
                       FontSpec::meta(), Theme::ink2));
}

QString FaceFoot::joined(std::initializer_list<std::optional<QString>> parts)
{
    QStringList present;
    for (const std::optional<QString> &part : parts) {
        // Missing and empty parts are dropped, so no separator is doubled or left dangling; with
        // none present the result is an empty string.
        if (part && !part->isEmpty())
            present.append(*part);
    }
    return present.join(QStringLiteral(" · "));
}

QString FaceFoot::shelfMeta(const CardTab &tab, const std::optional<QString> &rest)
{
    return joined({tab.words(), rest});
}

QRectF FaceFoot::detailsArea(const QRectF &card)
{
    // The foot line's middle: bottomInset above the card's bottom, then half a meta line up.
    const qreal centre = card.bottom() - bottomInset - height() / 2;
    // A square detailsSide across with its right edge detailsRight in, so its left edge stands 30
    // from the card's right, the same as detailsRoom.
    return {card.right() - detailsRight - detailsSide, centre - detailsSide / 2, detailsSide,
            detailsSide};
}

qreal FaceFoot::height()
{
    return QFontMetricsF(FontSpec::meta().font()).height();
}

void FaceFoot::paint(QPainter &painter, const QRectF &line, const FaceTheme &theme) const
{
    const qreal lineHeight = height();
    // The line sits on the bottom of the given rectangle.
    const qreal top = line.bottom() - lineHeight;
    qreal right = line.right() - (theme.detailsButton ? detailsRoom : 0);
    // The unread dot takes the trailing place; while it shows, the trailing text is not drawn.
    if (unreadDot) {
        const qreal side = UnreadDot::side;
        UnreadDot::paint(painter, QRectF(right - side, top + (lineHeight - side) / 2, side, side),
                         theme.appearance);
        right -= side + gap;
    } else if (!trailing.isEmpty()) {
        // The trailing item takes its natural width, up to the whole line, before the lead is
        // fitted.
        const qreal width = trailing.naturalWidth(line.width());
        trailing.paint(painter, QPointF(right - width, top), width, theme.appearance);
        right -= width + gap;
    }
    // The lead is drawn only if room remains, and is cut to that room.
    if (!lead.isEmpty() && right > line.left())
        lead.paint(painter, QPointF(line.left(), top), right - line.left(), theme.appearance);
}
