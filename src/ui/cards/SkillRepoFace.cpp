/*
 * Builds and draws the card face of a skills repository link. Under an optional picture sits a
 * column of words: owner and name on one line, a shelf line, then an "Install…" pill.
 * columnHeight(), columnTop() and pillTop() add up the same spacings, so paint(), pillRect() and
 * detailsCentre() all agree on where the pill stands. A picture takes whatever height the column
 * leaves, but never less than minimumPicture.
 */
#include "ui/cards/SkillRepoFace.h"

#include "present/ClipDisplay.h"
#include "ui/cards/ClipCardFace.h"
#include "ui/cards/FacePicture.h"
#include "ui/kit/Shapes.h"

#include <QCoreApplication>
#include <QPainter>

#include <algorithm>

namespace SkillRepoFace {

namespace {

// The words sit in the same frame with or without a picture above them.
constexpr qreal repoSide = 12;
constexpr qreal repoEnd = 10;
constexpr qreal spacing = 3;
constexpr qreal shelfBottom = 4;
constexpr qreal minimumPicture = 50;
constexpr qreal pillPadding = 12;

QString tr(const char *text)
{
    return QCoreApplication::translate("SkillRepoFace", text);
}

qreal columnHeight(const Record &record, qreal width)
{
    const qreal inner = width - 2 * repoSide;
    // Owner and name share one line, so the taller of the two counts.
    return repoEnd + std::max(record.owner.height(inner), record.name.height(inner)) + spacing +
           ShelfMeta::height(record.shelfLine) + shelfBottom + spacing + pillHeight + repoEnd;
}

// Where the column of words starts: below the picture, which takes what the column leaves.
qreal columnTop(const Record &record, const QRectF &rect)
{
    if (!record.picture)
        return rect.top();
    // In a 300-high card whose column needs 120, the column starts 180 down; in a 150-high one,
    // max(50, 30) puts it 50 down.
    return rect.top() +
           std::max(minimumPicture, rect.height() - columnHeight(record, rect.width()));
}

qreal pillTop(const Record &record, const QRectF &rect)
{
    const qreal inner = rect.width() - 2 * repoSide;
    // Adds the same parts as columnHeight() up to the pill, so the pill's position follows the
    // column wherever it starts.
    return columnTop(record, rect) + repoEnd +
           std::max(record.owner.height(inner), record.name.height(inner)) + spacing +
           ShelfMeta::height(record.shelfLine) + shelfBottom + spacing;
}

void paintName(QPainter &painter, const Record &record, QPointF at, qreal width,
               Appearance appearance)
{
    // The owner takes its natural width, but at most half the line; the name gets the rest.
    const qreal ownerWidth = std::min(record.owner.naturalWidth(width), width / 2);
    record.owner.paint(painter, at, ownerWidth, appearance);
    record.name.paint(painter, at + QPointF(ownerWidth, 0), width - ownerWidth, appearance);
}

void paintPill(QPainter &painter, const Record &record, const QRectF &pill, Appearance appearance)
{
    // The label is measured at a width of 1000, the same as in pillRect(), so the capsule and its
    // text agree.
    const qreal textWidth = record.pill.naturalWidth(1000);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // An ink capsule behind paper-coloured text draws the pill in reverse of the card.
    painter.fillPath(Shapes::capsule(pill), Theme::ink.resolve(appearance));
    painter.restore();
    const qreal textHeight = record.pill.height(textWidth);
    // The label starts pillPadding in and is centred in the pill's fixed height.
    record.pill.paint(
        painter, QPointF(pill.left() + pillPadding, pill.top() + (pillHeight - textHeight) / 2),
        textWidth, appearance);
}

} // namespace

Record record(const FaceInput &input)
{
    const ClipDisplay strings = input.strings();
    Record record;
    // The picture address is optional; when it is absent the face has no picture and the column
    // starts at the top.
    record.picture = ClipCardFace::imageURL(input.clip, input.imagesFolder);
    record.owner =
        CardText(strings.titlePrefix.value_or(QString()), CardFont::cardTitle(), Theme::ink2);
    record.name = CardText(strings.title, CardFont::cardTitle(), Theme::ink).highlight(input.word);
    // An empty summary still follows the shelf word's separator, with nothing after it.
    record.shelfLine =
        ShelfMeta::of(input.tab, input.clip.summary.value_or(tr("Agent Skills repository")));
    record.pill = CardText(tr("Install…"), CardFont{13, QFont::DemiBold}, Theme::paper);
    return record;
}

void paint(QPainter &painter, const Record &record, const QRectF &rect, const FaceTheme &theme)
{
    const qreal top = columnTop(record, rect);
    if (record.picture) {
        // The picture fills the card from its top edge down to the column's top, aligned to the
        // top left.
        FacePicture::paint(painter, QRectF(rect.left(), rect.top(), rect.width(), top - rect.top()),
                           rect, record.picture, theme, Qt::AlignTop | Qt::AlignLeft);
    }
    const qreal inner = rect.width() - 2 * repoSide;
    const qreal x = rect.left() + repoSide;
    qreal y = top + repoEnd;
    paintName(painter, record, QPointF(x, y), inner, theme.appearance);
    y += std::max(record.owner.height(inner), record.name.height(inner)) + spacing;
    ShelfMeta::paint(painter, record.shelfLine, QPointF(x, y), inner, theme.appearance);
    // The pill is placed through pillRect(), the same rectangle a host uses to take clicks.
    paintPill(painter, record, pillRect(record, rect), theme.appearance);
}

qreal detailsCentre(const Record &record, const QRectF &rect)
{
    return pillTop(record, rect) + pillHeight / 2;
}

qreal height(const Record &record, qreal width)
{
    // With a picture the height allows only its 50-point minimum, so a card exactly this tall
    // starts its column 50 down.
    return (record.picture ? minimumPicture : 0) + columnHeight(record, width);
}

QRectF pillRect(const Record &record, const QRectF &rect)
{
    // The label's natural width plus 12 on each side, at the fixed pill height.
    const QSizeF size(record.pill.naturalWidth(1000) + 2 * pillPadding, pillHeight);
    return {QPointF(rect.left() + repoSide, pillTop(record, rect)), size};
}

} // namespace SkillRepoFace
