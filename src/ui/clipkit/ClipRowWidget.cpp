/*
 * Hosts one clip row as a widget in one of the row styles. setClip stores the clip, refreshes the
 * accessible name and asks for a repaint; paintEvent rebuilds the display from the current clock,
 * gathers the pictures its style needs and hands both to ClipRow::paint. Showing and hiding resume
 * and pause the web picture that the library style waits for.
 */
#include "ui/clipkit/ClipRowWidget.h"

#include "base/Clock.h"
#include "present/ClipDisplay.h"
#include "ui/clipkit/KitContext.h"
#include "ui/clipkit/KitImages.h"

#include <QPainter>

ClipRowWidget::ClipRowWidget(const KitContext &context, ClipRow::Style style, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_style(style)
    , m_remote(context.images.remote())
    , m_glyphPictures(context.images.remote())
{
    // Rows grow sideways with their layout but keep the style's fixed height.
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
    // The library style prefers 360 wide and others 320; the height always comes from the style.
    return {m_style == ClipRow::Style::Library ? 360 : 320, ClipRow::height(m_style)};
}

QSize ClipRowWidget::minimumSizeHint() const
{
    // Only the library style sets its own minimum, three thumbnail sides wide.
    if (m_style != ClipRow::Style::Library)
        return QWidget::minimumSizeHint();
    return {ClipRow::thumbSide * 3, ClipRow::height(m_style)};
}

void ClipRowWidget::paintEvent(QPaintEvent *)
{
    // Rebuilt on every paint with the current time, so times the row shows stay current.
    const ClipDisplay display(m_clip, m_context.clock.now(), m_context.display);
    const ClipRow::Pictures pictures =
        m_style == ClipRow::Style::Library
            ? libraryPictures(display)
            : ClipRow::panelPictures(m_clip, m_context.images, m_glyphPictures, this);
    QPainter painter(this);
    ClipRow::paint(painter, rect(), display, pictures, palette(), {.style = m_style});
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
    // Uses the clock when called, so the name reflects the moment the clip was set.
    const ClipDisplay display(m_clip, m_context.clock.now(), m_context.display);
    setAccessibleName(ClipRow::accessibleText(display, m_style));
}

ClipRow::Pictures ClipRowWidget::libraryPictures(const ClipDisplay &display)
{
    // The thumbnail is chosen afresh for each paint, so pictures that arrive later show; the last
    // two members start empty.
    ClipRow::Pictures pictures{
        ThumbContent::choose(m_clip, m_context.images.thumbSources()), m_remote.picture(), {}, {}};
    if (display.sourceBundle)
        pictures.sourceIcon =
            m_context.images.appIcons().icon(*display.sourceBundle).value_or(QIcon());
    // The web picture is fetched only for a remote tile.
    if (pictures.thumb.tile == ThumbContent::Tile::Remote)
        m_remote.setUrl(pictures.thumb.remote);
    return pictures;
}

#include "moc_ClipRowWidget.cpp"
