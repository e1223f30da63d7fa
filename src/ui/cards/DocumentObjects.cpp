/*
 * Gives a QTextDocument two inline object types, pictures and rules, and draws them. picture
 * records the position of each url's character and asks the loads for it, either at once or later
 * in askThrough. When an image arrives, each position holding that url is marked dirty so the
 * layout asks intrinsicSize again. Pictures take the full column width; until their image arrives,
 * they show a placeholder block.
 */
#include "ui/cards/DocumentObjects.h"

#include "ui/cards/PictureLoads.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/Theme.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>

DocumentObjects::DocumentObjects(QTextDocument &document, RemoteImageCache *cache,
                                 Appearance appearance)
    : QObject(&document)
    , m_document(document)
    , m_appearance(appearance)
{
    // Both object types are handled by this object, which the document owns as its parent.
    document.documentLayout()->registerHandler(pictureType, this);
    document.documentLayout()->registerHandler(ruleType, this);
    // Without a cache there are no loads, and pictures stay placeholders.
    if (cache)
        askThrough(*new PictureLoads(*cache, this));
}

DocumentObjects::~DocumentObjects() = default;

QTextCharFormat DocumentObjects::picture(const QUrl &url, int position)
{
    QTextCharFormat format;
    format.setObjectType(pictureType);
    format.setProperty(urlProperty, url);
    // m_order keeps urls in first-seen order without duplicates, while one url may sit at several
    // positions.
    if (!m_positions.contains(url))
        m_order.append(url);
    m_positions.insert(url, position);
    // Before loads are attached, urls wait in m_order until askThrough asks for them.
    if (m_loads)
        take(url);
    return format;
}

void DocumentObjects::askThrough(PictureLoads &loads)
{
    m_loads = &loads;
    connect(&loads, &PictureLoads::arrived, this, &DocumentObjects::arrive);
    // Asks for every url placed before the loads were attached.
    for (const QUrl &url : std::as_const(m_order))
        take(url);
}

void DocumentObjects::take(const QUrl &url)
{
    // Another document of the article may have asked for it first.
    if (m_loads->ask(url) && !m_pictures.contains(url)) {
        if (const QImage arrived = m_loads->arrivedPicture(url); !arrived.isNull())
            arrive(url, arrived);
    }
}

QTextCharFormat DocumentObjects::rule(const QColor &color, qreal thickness)
{
    QTextCharFormat format;
    format.setObjectType(ruleType);
    format.setProperty(colorProperty, color);
    format.setProperty(thicknessProperty, thickness);
    return format;
}

void DocumentObjects::arrive(const QUrl &url, const QImage &image)
{
    // Images for urls this document never placed, and null images, are ignored.
    if (image.isNull() || !m_positions.contains(url))
        return;
    m_pictures.insert(url, image);
    // Marks each character holding the url dirty, so its size and drawing are redone.
    for (const int position : m_positions.values(url))
        m_document.markContentsDirty(position, 1);
}

int DocumentObjects::picturesShown() const
{
    return int(m_pictures.size());
}

int DocumentObjects::picturesAsked() const
{
    return m_loads ? m_loads->asked() : 0;
}

qreal DocumentObjects::columnWidth() const
{
    // The text width minus both document margins, but never below 1.
    const qreal width = m_document.textWidth() - 2 * m_document.documentMargin();
    return qMax<qreal>(width, 1);
}

QSizeF DocumentObjects::intrinsicSize(QTextDocument *, int, const QTextFormat &format)
{
    const qreal width = columnWidth();
    if (format.objectType() == ruleType)
        return {width, format.doubleProperty(thicknessProperty)};
    const QImage picture = m_pictures.value(format.property(urlProperty).toUrl());
    // Until the image arrives, the object is a full-width placeholder.
    if (picture.isNull())
        return {width, placeholderHeight};
    // Narrower pictures are widened to the column too, keeping their proportions.
    return {width, picture.height() * width / picture.width()};
}

void DocumentObjects::drawObject(QPainter *painter, const QRectF &rect, QTextDocument *, int,
                                 const QTextFormat &format)
{
    if (format.objectType() == ruleType) {
        painter->fillRect(rect, format.colorProperty(colorProperty));
        return;
    }
    // Pictures and placeholders are clipped to a rectangle with radius 8 corners.
    const QPainterPath clip = Shapes::roundedRect(rect, 8);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setClipPath(clip);
    const QImage picture = m_pictures.value(format.property(urlProperty).toUrl());
    if (picture.isNull()) {
        painter->fillRect(rect, Theme::quaternary.resolve(m_appearance));
    } else {
        // The image is fitted within the rectangle keeping its aspect, centred across and aligned
        // to the top.
        const QSizeF size = picture.size().scaled(rect.size().toSize(), Qt::KeepAspectRatio);
        const QRectF target(rect.center().x() - size.width() / 2, rect.top(), size.width(),
                            size.height());
        painter->drawImage(target, picture);
    }
    painter->restore();
}

#include "moc_DocumentObjects.cpp"
