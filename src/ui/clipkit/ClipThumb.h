#pragma once

#include "clips/Clip.h"
#include "ui/clipkit/RemoteImage.h"
#include "ui/clipkit/ThumbContent.h"

#include <QWidget>

class KitImages;

// The small square that stands for a clip wherever clips are listed: its picture, colour,
// tool icon, symbol or monogram, with rounded corners. Pictures that are not at hand yet
// show the next rule's tile and replace it when they arrive.
class ClipThumb : public QWidget
{
    Q_OBJECT

public:
    ClipThumb(KitImages &images, qreal side, QWidget *parent = nullptr);

    void setClip(const Clip &clip);
    const ThumbContent &content() const { return m_content; }
    // The web picture of a Remote tile, null until it arrives.
    const QImage &remotePicture() const { return m_remote.picture(); }

    QSize sizeHint() const override;

    // Draws content into square (its side is the thumbnail's size); remotePicture stands
    // in for a Remote tile's monogram when it is not null.
    static void paint(QPainter &painter, const QRectF &square, const ThumbContent &content,
                      const QImage &remotePicture, const QPalette &palette);
    static qreal cornerRadius(qreal side) { return 0.24 * side; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void choose();

    KitImages &m_images;
    qreal m_side;
    Clip m_clip;
    ThumbContent m_content;
    RemoteImage m_remote;
};
