/*
 * Draws one clip's face as a card record at whatever width the layout gives it. setClip builds a
 * FaceInput from the clip, the kit clock's current time, its card tab, the display settings and
 * the images folder, then turns it into a FaceRecord and asks for a new layout and a repaint. The
 * height follows the record's height at the given width, and painting hands the record to
 * FaceRecords. As its own FacePictures source it loads local-file pictures through the kit's
 * thumbnails.
 */
#include "ui/librarywindow/PulledFace.h"

#include "clips/Clock.h"
#include "ui/kit/CardTab.h"
#include "ui/kit/KitImages.h"

#include <QPainter>

#include <cmath>

PulledFace::PulledFace(const KitContext &kit, QString imagesFolder, QWidget *parent)
    : QWidget(parent)
    , m_kit(kit)
    , m_imagesFolder(std::move(imagesFolder))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Any thumbnail that finishes loading repaints the face, so a picture not ready at the last
    // paint can appear without a new setClip.
    connect(&m_kit.images.thumbnails(), &Thumbnail::loaded, this, qOverload<>(&QWidget::update));
}

void PulledFace::setClip(const Clip &clip)
{
    const FaceInput input(clip, m_kit.clock.now(), CardTab::of(clip), {}, m_kit.display,
                          m_imagesFolder);
    m_record = FaceRecords::of(input);
    setAccessibleName(input.strings().title);
    // A new clip can change the height for a given width, so the layout must ask again.
    updateGeometry();
    update();
}

int PulledFace::heightForWidth(int width) const
{
    // With no clip yet the face counts as zero tall and the 240 floor applies; a face 300.2 tall
    // rounds up to 301.
    const qreal face = m_record ? FaceRecords::height(*m_record, width) : 0;
    return std::max(minimumFaceHeight, int(std::ceil(face)));
}

QSize PulledFace::sizeHint() const
{
    return QSize(400, heightForWidth(400));
}

void PulledFace::paintEvent(QPaintEvent *)
{
    // Nothing is drawn until setClip has run once.
    if (!m_record)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    FaceRecords::paint(painter, *m_record, rect(), FaceTheme{appearanceOf(palette()), this, false});
}

std::optional<QImage> PulledFace::picture(const QUrl &url)
{
    // Only the library's own pictures: a web picture keeps its pressboard here.
    if (url.isLocalFile())
        return m_kit.images.thumbnails().load(url);
    // Anything that is not a local file gets no picture here.
    return std::nullopt;
}
