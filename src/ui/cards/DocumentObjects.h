#pragma once

#include "ui/kit/DynamicColor.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QTextFormat>
#include <QTextObjectInterface>
#include <QUrl>

#include <memory>

class QTextDocument;
class RemoteImageCache;
class RemoteImageLoad;

// The drawn things of a Markdown document that are no text: pictures (a placeholder until
// the picture comes from the web cache) and rules. The document names no resource, so
// QTextDocument::loadResource, which reads local files, never runs.
class DocumentObjects : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    static constexpr int pictureType = QTextFormat::UserObject + 1;
    static constexpr int ruleType = QTextFormat::UserObject + 2;
    static constexpr int urlProperty = QTextFormat::UserProperty + 1;
    static constexpr int colorProperty = QTextFormat::UserProperty + 2;
    static constexpr int thicknessProperty = QTextFormat::UserProperty + 3;
    // The placeholder's height, in design points.
    static constexpr qreal placeholderHeight = 160;

    // Registers itself on the document's layout; without a cache no picture is asked for.
    DocumentObjects(QTextDocument &document, RemoteImageCache *cache, Appearance appearance);
    ~DocumentObjects() override;

    // The format of a picture at position, which the document holds from then on. Only
    // http and https addresses are asked for; others keep the placeholder.
    QTextCharFormat picture(const QUrl &url, int position);
    static QTextCharFormat rule(const QColor &color, qreal thickness);

    QSizeF intrinsicSize(QTextDocument *document, int position, const QTextFormat &format) override;
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *document, int position,
                    const QTextFormat &format) override;

    // Pictures that have arrived.
    int picturesShown() const;

private:
    void arrive(const QUrl &url, const QImage &image);
    qreal columnWidth() const;

    QTextDocument &m_document;
    RemoteImageCache *m_cache;
    Appearance m_appearance;
    QHash<QUrl, QImage> m_pictures;
    QMultiHash<QUrl, int> m_positions;
    QHash<QUrl, std::shared_ptr<RemoteImageLoad>> m_loads;
};
