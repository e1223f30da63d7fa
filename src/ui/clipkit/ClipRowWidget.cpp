#include "ui/clipkit/ClipRowWidget.h"

#include "clips/Clock.h"
#include "present/ClipDisplay.h"
#include "ui/clipkit/ClipRow.h"
#include "ui/clipkit/KitContext.h"
#include "ui/clipkit/KitImages.h"

#include <QPainter>

ClipRowWidget::ClipRowWidget(const KitContext &context, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_remote(context.images.remote())
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    repaintOnPictures(this, context.images, m_clip, m_remote);
}

void ClipRowWidget::setClip(const Clip &clip)
{
    m_clip = clip;
    describe();
    update();
}

QSize ClipRowWidget::sizeHint() const
{
    return {360, ClipRow::height};
}

QSize ClipRowWidget::minimumSizeHint() const
{
    return {ClipRow::thumbSide * 3, ClipRow::height};
}

void ClipRowWidget::paintEvent(QPaintEvent *)
{
    const ClipDisplay display(m_clip, m_context.clock.now(), m_context.display);
    ClipRow::Pictures pictures{
        ThumbContent::choose(m_clip, m_context.images.thumbSources()), m_remote.picture(), {}};
    if (display.sourceBundle)
        pictures.sourceIcon =
            m_context.images.appIcons().icon(*display.sourceBundle).value_or(QIcon());
    if (pictures.thumb.tile == ThumbContent::Tile::Remote)
        m_remote.setUrl(pictures.thumb.remote);
    QPainter painter(this);
    ClipRow::paint(painter, rect(), display, pictures, palette());
}

void ClipRowWidget::showEvent(QShowEvent *event)
{
    m_remote.resume();
    QWidget::showEvent(event);
}

void ClipRowWidget::hideEvent(QHideEvent *event)
{
    m_remote.pause();
    QWidget::hideEvent(event);
}

void ClipRowWidget::describe()
{
    const ClipDisplay display(m_clip, m_context.clock.now(), m_context.display);
    setAccessibleName(ClipRow::accessibleText(display));
}

#include "moc_ClipRowWidget.cpp"
