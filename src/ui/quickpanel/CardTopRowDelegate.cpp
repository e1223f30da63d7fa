/*
 * Paints the quick panel list's rows. Header items draw as a section title with an optional
 * symbol. Clip items draw as a card row built from the clip, its display text, the search query
 * and a lead picture or file icon. Local pictures come from the shared thumbnail loader and other
 * pictures from a RowPictures owned by the delegate. When a thumbnail finishes loading, the view
 * painted last is repainted so its rows pick the picture up.
 */
#include "ui/quickpanel/CardTopRowDelegate.h"

#include "clips/Clock.h"
#include "present/ClipDisplay.h"
#include "ui/clipkit/KitContext.h"
#include "ui/clipkit/KitImages.h"
#include "ui/clipkit/RowPictures.h"
#include "ui/kit/FileGlyph.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/Theme.h"
#include "ui/quickpanel/QuickPanelListModel.h"
#include "ui/screenparts/CardTopRow.h"

#include <QListView>
#include <QPainter>

CardTopRowDelegate::CardTopRowDelegate(const KitContext &context, bool compact, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_context(context)
    , m_compact(compact)
    , m_remote(new RowPictures(context.images.remote(), this))
{
    // The view is known only from paint, so a thumbnail that arrives before any clip row has been
    // painted repaints nothing.
    connect(&m_context.images.thumbnails(), &Thumbnail::loaded, this, [this] {
        if (m_view)
            RowPictures::repaint(m_view);
    });
}

void CardTopRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    // The header title is checked first, so an item that has one draws only the title, even if it
    // also carries a clip.
    const QVariant header = index.data(QuickPanelListModel::headerRole);
    if (header.isValid()) {
        QStyleOptionViewItem windowed = option;
        // The header takes the window's palette for the same reason the clip rows do below.
        if (option.widget)
            windowed.palette = option.widget->window()->palette();
        paintHeader(*painter, windowed, header.toString(),
                    index.data(Qt::DecorationRole).toString());
        return;
    }
    const QVariant value = index.data(clipRole);
    // An item with neither a header title nor a Clip draws nothing and leaves its area blank.
    if (!value.canConvert<Clip>())
        return;
    // A mutable QPointer lets this const method remember the view, and it reads null once the view
    // is destroyed, so the thumbnail callback skips it.
    m_view = option.widget;
    CardTopRow::Row row{.clip = value.value<Clip>(),
                        .query = m_query,
                        .selected = bool(option.state & QStyle::State_Selected),
                        .compact = m_compact};
    const QVariant shortcut = index.data(shortcutRole);
    if (shortcut.isValid())
        row.shortcut = shortcut.toInt();
    // Times in the display are taken against the context clock's now at each paint.
    const ClipDisplay display(row.clip, m_context.clock.now(), m_context.display);
    const CardLead lead = CardLead::of(row.clip);
    CardTopRow::Pictures pictures;
    // Each lead kind fills at most one of the two pictures, and any other kind leaves Pictures
    // empty.
    if (lead.kind == CardLead::Kind::Picture)
        pictures.picture = picture(lead.picture, option.widget);
    if (lead.kind == CardLead::Kind::File)
        pictures.fileIcon =
            FileGlyph::iconFor(lead.path, option.widget ? option.widget->style() : nullptr);
    // The list itself is drawn clear; the window's palette tells light from dark.
    const QPalette &palette = option.widget ? option.widget->window()->palette() : option.palette;
    CardTopRow::paint(*painter, QRectF(option.rect), row, display, pictures, palette);
}

QSize CardTopRowDelegate::sizeHint(const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    // A list sets its rows in from both sides by its spacing: a row that took the whole
    // width would run under the scroll bar.
    const auto *list = qobject_cast<const QListView *>(option.widget);
    // With a QListView of width 400 and spacing 6, the row is 400 - 12 = 388 wide. Any other
    // widget gives the full width.
    const int width = option.rect.width() - (list ? 2 * list->spacing() : 0);
    if (index.data(QuickPanelListModel::headerRole).isValid())
        return {width, int(QFontMetricsF(headerFont()).height()) + headerTop + 2};
    return {width, int(CardTopRow::rowHeight(m_compact))};
}

// A section's title over its rows, with an optional symbol before it.
void CardTopRowDelegate::paintHeader(QPainter &painter, const QStyleOptionViewItem &option,
                                     const QString &title, const QString &symbol)
{
    const QColor ink = Theme::ink2.resolve(option.palette);
    const QFontMetricsF metrics(headerFont());
    const qreal side = metrics.height();
    QRectF line(option.rect.left() + headerLeading, option.rect.top() + headerTop,
                option.rect.width() - headerLeading, side);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (!symbol.isEmpty()) {
        Symbols::paint(painter, QRectF(line.left(), line.top(), side, side), symbol, ink);
        // The symbol takes a square as tall as the line, and the title starts 5 px after it.
        line.setLeft(line.left() + side + 5);
    }
    painter.setFont(headerFont());
    painter.setPen(ink);
    // A title too long for the remaining width is cut at the right with an ellipsis.
    painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(title, Qt::ElideRight, line.width()));
    painter.restore();
}

QFont CardTopRowDelegate::headerFont()
{
    return Theme::font(12, QFont::DemiBold);
}

QImage CardTopRowDelegate::picture(const QUrl &url, const QWidget *view) const
{
    // A remote picture loads through RowPictures with the view to repaint. A local one is a null
    // image until its thumbnail exists, and the loaded signal then repaints the view.
    if (!url.isLocalFile())
        return m_remote->picture(url, view);
    return m_context.images.thumbnails().load(url).value_or(QImage());
}

#include "moc_CardTopRowDelegate.cpp"
