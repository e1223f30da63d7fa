/*
 * Paints each row of the quick panel's list. Header rows get a small title with an optional
 * symbol. Clip rows are handed to ClipRow with the clip's display, pictures, shortcut number and
 * the current query. sizeHint gives headers the header font's height plus padding and clip rows
 * the style's fixed height, both narrowed by the list's spacing. The widget last painted into is
 * remembered so that a finished thumbnail load can repaint it.
 */
#include "ui/quickpanel/QuickPanelDelegate.h"

#include "base/Clock.h"
#include "present/ClipDisplay.h"
#include "ui/clipkit/KitContext.h"
#include "ui/clipkit/KitImages.h"
#include "ui/clipkit/RowPictures.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/Theme.h"
#include "ui/quickpanel/QuickPanelListModel.h"

#include <QListView>
#include <QPainter>

QuickPanelDelegate::QuickPanelDelegate(const KitContext &context, ClipRow::Style style,
                                       QObject *parent)
    : QStyledItemDelegate(parent)
    , m_context(context)
    , m_style(style)
    , m_remote(new RowPictures(context.images.remote(), this))
{
    // Until a clip row has been painted m_view is null and a loaded thumbnail repaints nothing;
    // afterwards the whole last view is repainted, so rows waiting on a picture show it.
    connect(&m_context.images.thumbnails(), &Thumbnail::loaded, this, [this] {
        if (m_view)
            RowPictures::repaint(m_view);
    });
}

void QuickPanelDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    const QVariant header = index.data(QuickPanelListModel::headerRole);
    if (header.isValid()) {
        // A copy, so the header reads the window's palette without changing the option the list
        // passed in.
        QStyleOptionViewItem windowed = option;
        if (option.widget)
            windowed.palette = option.widget->window()->palette();
        paintHeader(*painter, windowed, header.toString(),
                    index.data(Qt::DecorationRole).toString());
        return;
    }
    const QVariant value = index.data(clipRole);
    // A row with nothing convertible to a Clip under clipRole is left blank.
    if (!value.canConvert<Clip>())
        return;
    // Remembered for the thumbnail repaint; paint is const, so the pointer is mutable.
    m_view = option.widget;
    const Clip clip = value.value<Clip>();
    ClipRow::Options options{.style = m_style,
                             .query = m_query,
                             .selected = bool(option.state & QStyle::State_Selected)};
    const QVariant shortcut = index.data(shortcutRole);
    // Only rows that carry a shortcut number (the first nine items) get one drawn.
    if (shortcut.isValid())
        options.shortcut = shortcut.toInt();
    const ClipDisplay display(clip, m_context.clock.now(), m_context.display);
    const ClipRow::Pictures pictures =
        ClipRow::panelPictures(clip, m_context.images, *m_remote, option.widget);
    // The list itself is drawn clear; the window's palette tells light from dark.
    const QPalette &palette = option.widget ? option.widget->window()->palette() : option.palette;
    ClipRow::paint(*painter, QRectF(option.rect), display, pictures, palette, options);
}

QSize QuickPanelDelegate::sizeHint(const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    // A list sets its rows in from both sides by its spacing: a row that took the whole
    // width would run under the scroll bar.
    const auto *list = qobject_cast<const QListView *>(option.widget);
    // Example: with the list's spacing of 2, an option rect 300 wide gives rows 296 wide.
    const int width = option.rect.width() - (list ? 2 * list->spacing() : 0);
    if (index.data(QuickPanelListModel::headerRole).isValid())
        return {width, int(QFontMetricsF(headerFont()).height()) + headerTop + 2};
    return {width, ClipRow::height(m_style)};
}

// A section's title over its rows, with an optional symbol before it.
void QuickPanelDelegate::paintHeader(QPainter &painter, const QStyleOptionViewItem &option,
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
        // The title starts 5 pixels after the symbol's square, which is as wide as the line is
        // tall.
        line.setLeft(line.left() + side + 5);
    }
    painter.setFont(headerFont());
    painter.setPen(ink);
    painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(title, Qt::ElideRight, line.width()));
    painter.restore();
}

QFont QuickPanelDelegate::headerFont()
{
    return Theme::font(12, QFont::DemiBold);
}

#include "moc_QuickPanelDelegate.cpp"
