/*
 * Draws the picture at the top of the inspector in one of four ways: an image fitted and rounded,
 * a colour swatch, or a link box filled by a given or fetched picture. Its height follows its
 * width, capped by tallest(), so the layout asks heightForWidth. A fetched picture is loaded
 * through a RemoteImage child that runs while the widget is visible, pauses while hidden, and
 * repaints once it settles.
 */
#include "ui/inspector/InspectorHero.h"

#include "ui/clipkit/RemoteImage.h"
#include "ui/kit/Theme.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

using Hero = InspectorContent::Hero;

namespace {

constexpr qreal pictureRadius = 12;
constexpr qreal linkRadius = 8;

QPainterPath rounded(const QRectF &rect, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

} // namespace

InspectorHero::InspectorHero(Hero kind, bool compact, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_compact(compact)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void InspectorHero::setImage(const QImage &image)
{
    m_image = image;
    // The height depends on the image's aspect, so the layout must ask again as well as repaint.
    updateGeometry();
    update();
}

void InspectorHero::setColour(const ClipColor &colour)
{
    m_colour = colour;
    update();
}

void InspectorHero::setWebPicture(RemoteImageCache &cache, const QUrl &address)
{
    m_remote = new RemoteImage(cache, this);
    connect(m_remote, &RemoteImage::settled, this, qOverload<>(&QWidget::update));
    m_remote->setUrl(address);
    // A hidden hero starts loading later, when showEvent resumes the fetch.
    if (isVisible())
        m_remote->resume();
}

qreal InspectorHero::tallest() const
{
    // These are the height caps for each kind and layout. None is 0, so it takes no room.
    switch (m_kind) {
    case Hero::Image:
        return m_compact ? 180 : 320;
    case Hero::Swatch:
        return m_compact ? 90 : 140;
    case Hero::WebPicture:
    case Hero::LinkPicture:
        return m_compact ? 150 : 320;
    case Hero::None:
        break;
    }
    return 0;
}

int InspectorHero::heightForWidth(int width) const
{
    switch (m_kind) {
    case Hero::Image:
        if (m_image.isNull() || m_image.width() == 0)
            return 0;
        // For example, an 800×600 image at width 300 gives 225 in the full layout. In the compact
        // layout the cap of 180 wins.
        return int(
            std::ceil(std::min(tallest(), qreal(width) * m_image.height() / m_image.width())));
    case Hero::Swatch:
        return int(tallest());
    case Hero::WebPicture:
    case Hero::LinkPicture:
        // Link boxes keep a fixed aspect until the cap is reached.
        return int(std::ceil(std::min(tallest(), width / linkAspect)));
    case Hero::None:
        break;
    }
    return 0;
}

QSize InspectorHero::sizeHint() const
{
    return {320, heightForWidth(320)};
}

void InspectorHero::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF bounds = rect();
    switch (m_kind) {
    case Hero::Image: {
        if (m_image.isNull())
            return;
        // The image keeps its aspect and hangs from the top-left corner, so a capped height can
        // leave room on the right. The rounded clip follows the image, not the widget.
        const QSizeF fitted = QSizeF(m_image.size()).scaled(bounds.size(), Qt::KeepAspectRatio);
        const QRectF frame(bounds.topLeft(), fitted);
        painter.setClipPath(rounded(frame, pictureRadius));
        painter.drawImage(frame, m_image);
        return;
    }
    case Hero::Swatch: {
        // Each channel is clamped to 0–1 before it becomes a colour, so out-of-range values cannot
        // reach QColor.
        QColor fill = QColor::fromRgbF(float(std::clamp(m_colour.red, 0.0, 1.0)),
                                       float(std::clamp(m_colour.green, 0.0, 1.0)),
                                       float(std::clamp(m_colour.blue, 0.0, 1.0)),
                                       float(std::clamp(m_colour.alpha, 0.0, 1.0)));
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawPath(rounded(bounds, pictureRadius));
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Theme::ink.withOpacity(0.08).resolve(this), 1));
        // The 1-pixel edge is inset by half a pixel so it lands on pixel centres and stays sharp.
        painter.drawPath(rounded(bounds.adjusted(0.5, 0.5, -0.5, -0.5), pictureRadius - 0.5));
        return;
    }
    case Hero::WebPicture:
        paintLinkBox(painter, m_remote ? m_remote->picture() : QImage());
        return;
    case Hero::LinkPicture:
        paintLinkBox(painter, m_image);
        return;
    case Hero::None:
        return;
    }
}

void InspectorHero::paintLinkBox(QPainter &painter, const QImage &picture)
{
    const QRectF bounds = rect();
    // Saving and restoring keeps the rounded clip off the outline drawn afterwards.
    painter.save();
    painter.setClipPath(rounded(bounds, linkRadius));
    if (picture.isNull()) {
        painter.fillRect(bounds, Theme::pressboard.resolve(this));
    } else {
        // Fills the box, centred; the overflow is cut off.
        const QSizeF filled =
            QSizeF(picture.size()).scaled(bounds.size(), Qt::KeepAspectRatioByExpanding);
        QRectF frame(QPointF(), filled);
        frame.moveCenter(bounds.center());
        painter.drawImage(frame, picture);
    }
    painter.restore();
    painter.setBrush(Qt::NoBrush);
    // A faint half-unit black outline, inset by a quarter unit, marks the box edge on any
    // background.
    painter.setPen(QPen(QColor(0, 0, 0, 20), 0.5));
    painter.drawPath(rounded(bounds.adjusted(0.25, 0.25, -0.25, -0.25), linkRadius));
}

void InspectorHero::showEvent(QShowEvent *event)
{
    // The fetch runs only while the widget is on screen.
    if (m_remote)
        m_remote->resume();
    QWidget::showEvent(event);
}

void InspectorHero::hideEvent(QHideEvent *event)
{
    if (m_remote)
        m_remote->pause();
    QWidget::hideEvent(event);
}

#include "moc_InspectorHero.cpp"
