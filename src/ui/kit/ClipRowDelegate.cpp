/*
 * Paints list rows holding Clip values. For each index it reads the Clip under clipRole and builds
 * a ClipDisplay for the clock's current time. It then gathers the row's thumbnail, a remote
 * picture from the shared RowPictures when the thumbnail is remote, and the source app's icon.
 * Finally it draws a selection highlight if needed and hands the inset content area to
 * ClipRow::paint. Every row has the fixed ClipRow::height.
 */
#include "ui/kit/ClipRowDelegate.h"

#include "clips/Clock.h"
#include "present/ClipDisplay.h"
#include "ui/kit/ClipRow.h"
#include "ui/kit/KitContext.h"
#include "ui/kit/KitImages.h"
#include "ui/kit/RowPictures.h"
#include "ui/kit/Theme.h"

#include <QAbstractScrollArea>
#include <QPainter>

namespace {

// The inset of a row's content from the list's edges.
constexpr qreal rowInset = 10;
constexpr qreal selectionRadius = 6;

} // namespace

ClipRowDelegate::ClipRowDelegate(const KitContext &context, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_context(context)
    , m_remote(new RowPictures(context.images.remote(), this))
{}

void ClipRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const
{
    const QVariant value = index.data(clipRole);
    // A row whose data is not a Clip is left unpainted.
    if (!value.canConvert<Clip>())
        return;
    const Clip clip = value.value<Clip>();
    const ClipDisplay display(clip, m_context.clock.now(), m_context.display);
    ClipRow::Pictures pictures{ThumbContent::choose(clip, m_context.images.thumbSources()), {}, {}};
    // A remote picture is requested only when the chosen tile is Remote; other tiles keep the
    // empty default.
    if (pictures.thumb.tile == ThumbContent::Tile::Remote)
        pictures.remotePicture = m_remote->picture(pictures.thumb.remote, option.widget);
    if (display.sourceBundle)
        pictures.sourceIcon =
            m_context.images.appIcons().icon(*display.sourceBundle).value_or(QIcon());
    const bool selected = option.state & QStyle::State_Selected;
    if (selected) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(Theme::accent.withOpacity(0.16).resolve(option.palette));
        // The highlight is inset 2 px at the sides and 1 px at top and bottom, so that
        // neighbouring selected rows show separate pills.
        painter->drawRoundedRect(QRectF(option.rect).adjusted(2, 1, -2, -1), selectionRadius,
                                 selectionRadius);
        painter->restore();
    }
    const QRectF content = QRectF(option.rect).adjusted(rowInset, 0, -rowInset, 0);
    // A selected row passes an invalid colour instead of the list's ground, because its background
    // is the translucent highlight, not the list's plain fill.
    ClipRow::paint(*painter, content, display, pictures, option.palette, 1,
                   selected ? QColor() : listGround(option.widget));
}

// The opaque colour the list fills its rows' background with, if it fills it with one.
QColor ClipRowDelegate::listGround(const QWidget *view)
{
    const auto *list = qobject_cast<const QAbstractScrollArea *>(view);
    // A scroll area draws its rows on its viewport, so the viewport's fill decides the ground.
    const QWidget *surface = list ? list->viewport() : view;
    if (!surface || !surface->autoFillBackground())
        return {};
    const QBrush brush = surface->palette().brush(surface->backgroundRole());
    // Gradients, textures and colours that are not fully opaque give no ground colour.
    if (brush.style() != Qt::SolidPattern || brush.color().alpha() != 255)
        return {};
    return brush.color();
}

QSize ClipRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // The width follows the view; the height is always ClipRow::height.
    return {option.rect.width(), ClipRow::height};
}
