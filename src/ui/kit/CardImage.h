#pragma once

#include <QUrl>
#include <QWidget>

class KitImages;
class RemoteImage;

// The picture of an image or link card, filling the card's picture area at an alignment and
// cropped to it. A library file shows once decoded; a web picture once it arrives; until
// then, and when either cannot be had, a plain pressboard fill.
class CardImage : public QWidget
{
public:
    CardImage(KitImages &images, const QUrl &url, Qt::Alignment alignment = Qt::AlignCenter,
              QWidget *parent = nullptr);

    // Whether a picture is drawn rather than the plain fill.
    bool showsPicture() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintPlain(QPainter &painter, const QRectF &area) const;

    KitImages &m_images;
    QUrl m_url;
    Qt::Alignment m_alignment;
    RemoteImage *m_remote = nullptr;
};
