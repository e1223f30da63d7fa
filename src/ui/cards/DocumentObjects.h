#pragma once

#include "ui/kit/DynamicColor.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QQueue>
#include <QSet>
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
    // Pictures asked of the cache at once, and in all: a page of picture lines waits for a
    // few transfers at a time in the order of the page, and the pictures past the last one
    // asked keep their placeholders.
    static constexpr int loadsAtOnce = 4;
    static constexpr int picturesAtMost = 100;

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
    // Pictures asked of the cache so far, arrived or not.
    int picturesAsked() const;

private:
    // Whether the picture is on its way or here; queues it while the document's share lasts.
    bool ask(const QUrl &url);
    void startLoads();
    void arrive(const QUrl &url, const QImage &image);
    qreal columnWidth() const;

    QTextDocument &m_document;
    RemoteImageCache *m_cache;
    Appearance m_appearance;
    QHash<QUrl, QImage> m_pictures;
    QMultiHash<QUrl, int> m_positions;
    // Every address asked or waiting to be.
    QSet<QUrl> m_asked;
    QQueue<QUrl> m_waiting;
    QHash<QUrl, std::shared_ptr<RemoteImageLoad>> m_loads;
};
