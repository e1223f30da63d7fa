#pragma once

#include "ui/kit/DynamicColor.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QTextFormat>
#include <QTextObjectInterface>
#include <QUrl>

class PictureLoads;
class QTextDocument;
class RemoteImageCache;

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

    // Registers itself on the document's layout; without a cache no picture is asked for
    // until askThrough().
    DocumentObjects(QTextDocument &document, RemoteImageCache *cache, Appearance appearance);
    ~DocumentObjects() override;

    // The format of a picture at position, which the document holds from then on. Only
    // http and https addresses are asked for; others keep the placeholder.
    QTextCharFormat picture(const QUrl &url, int position);
    // Asks the pictures of the document, those set so far and those to come, of `loads`,
    // which an article's documents share. Main thread only.
    void askThrough(PictureLoads &loads);
    static QTextCharFormat rule(const QColor &color, qreal thickness);

    QSizeF intrinsicSize(QTextDocument *document, int position, const QTextFormat &format) override;
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *document, int position,
                    const QTextFormat &format) override;

    // Pictures that have arrived.
    int picturesShown() const;
    // Pictures asked of the cache so far, arrived or not.
    int picturesAsked() const;

private:
    // Asks for the picture, or takes it if it is here.
    void take(const QUrl &url);
    void arrive(const QUrl &url, const QImage &image);
    qreal columnWidth() const;

    QTextDocument &m_document;
    Appearance m_appearance;
    PictureLoads *m_loads = nullptr;
    QHash<QUrl, QImage> m_pictures;
    QMultiHash<QUrl, int> m_positions;
    // The addresses in the order the document holds them.
    QList<QUrl> m_order;
};
