#pragma once

#include "present/ClipColor.h"
#include "ui/inspector/model/InspectorContent.h"

#include <QImage>
#include <QWidget>

class RemoteImageCache;
class RemoteImage;

// The picture at the top of a clip's detail: the image itself, a colour's swatch, or a
// link's picture in a wide box.
class InspectorHero : public QWidget
{
    Q_OBJECT

public:
    // The link box's width over its height.
    static constexpr qreal linkAspect = 1.91;

    InspectorHero(InspectorContent::Hero kind, bool compact, QWidget *parent = nullptr);

    InspectorContent::Hero kind() const { return m_kind; }
    void setImage(const QImage &image);
    void setColour(const ClipColor &colour);
    void setWebPicture(RemoteImageCache &cache, const QUrl &address);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    qreal tallest() const;
    void paintLinkBox(QPainter &painter, const QImage &picture);

    InspectorContent::Hero m_kind;
    bool m_compact;
    QImage m_image;
    ClipColor m_colour;
    RemoteImage *m_remote = nullptr;
};
