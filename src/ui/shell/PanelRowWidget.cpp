/*
 * Draws one clip as a fixed-height row through CardTopRow. The clip's display is rebuilt from the
 * kit clock at each paint and for the accessible name. The lead picture comes from the thumbnail
 * cache for local files or from RowPictures otherwise, and a finished thumbnail load repaints the
 * row.
 */
#include "ui/shell/PanelRowWidget.h"

#include "clips/Clock.h"
#include "present/ClipDisplay.h"
#include "ui/clipkit/CardLead.h"
#include "ui/clipkit/KitContext.h"
#include "ui/clipkit/KitImages.h"
#include "ui/clipkit/RowPictures.h"
#include "ui/kit/FileGlyph.h"

#include <QPainter>

PanelRowWidget::PanelRowWidget(const Clip &clip, const KitContext &kit, QWidget *parent)
    : QWidget(parent)
    , m_clip(clip)
    , m_kit(kit)
    , m_remote(new RowPictures(kit.images.remote(), this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Any thumbnail load repaints this row, whether or not it was this row's picture; pictures()
    // then asks the cache again.
    connect(&m_kit.images.thumbnails(), &Thumbnail::loaded, this, [this] { update(); });
    setAccessibleName(CardTopRow::title(ClipDisplay(m_clip, m_kit.clock.now(), m_kit.display)));
}

QSize PanelRowWidget::sizeHint() const
{
    return {320, int(CardTopRow::rowHeight(true))};
}

void PanelRowWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ClipDisplay display(m_clip, m_kit.clock.now(), m_kit.display);
    CardTopRow::paint(painter, rect(), {m_clip, QString(), std::nullopt, false, true}, display,
                      pictures(), palette());
}

CardTopRow::Pictures PanelRowWidget::pictures()
{
    CardTopRow::Pictures pictures;
    const CardLead lead = CardLead::of(m_clip);
    if (lead.kind == CardLead::Kind::Picture) {
        // A local thumbnail not yet loaded gives a null image, so the row draws without it until a
        // load signal repaints it.
        pictures.picture = lead.picture.isLocalFile()
                               ? m_kit.images.thumbnails().load(lead.picture).value_or(QImage())
                               : m_remote->picture(lead.picture, this);
    }
    if (lead.kind == CardLead::Kind::File)
        pictures.fileIcon = FileGlyph::iconFor(lead.path, style());
    return pictures;
}
