#pragma once

#include "ui/kit/RemotePicture.h"

#include <QUrl>
#include <QWidget>

#include <functional>

class RemoteImageCache;

// A picture from the web, scaled to fill; the placeholder is drawn until it arrives and stays
// when it fails. Loading starts when the widget is shown and stops when it is hidden.
class RemoteImage : public QWidget
{
    Q_OBJECT

public:
    using Placeholder = std::function<void(QPainter &painter, const QRectF &area)>;

    RemoteImage(RemoteImageCache &cache, Placeholder placeholder, QWidget *parent = nullptr);

    void setUrl(const QUrl &url) { m_picture.setUrl(url); }
    void setAlignment(Qt::Alignment alignment);
    const RemotePicture &picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    Placeholder m_placeholder;
    Qt::Alignment m_alignment = Qt::AlignCenter;
    RemotePicture m_picture;
};
