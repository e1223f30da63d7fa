/*
 * Paints the RemotePicture once it holds one and the placeholder otherwise, and repaints whenever
 * the picture settles. Showing and hiding the widget resume and pause the picture's loading.
 */
#include "ui/kit/RemoteImage.h"

#include "ui/kit/PictureFill.h"

#include <QPainter>

RemoteImage::RemoteImage(RemoteImageCache &cache, Placeholder placeholder, QWidget *parent)
    : QWidget(parent)
    , m_placeholder(std::move(placeholder))
    , m_picture(cache)
{
    connect(&m_picture, &RemotePicture::settled, this, qOverload<>(&QWidget::update));
}

void RemoteImage::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void RemoteImage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // A null picture covers both not yet arrived and failed, so the placeholder stays in either
    // case.
    if (m_picture.picture().isNull())
        m_placeholder(painter, rect());
    else
        PictureFill::paint(painter, rect(), m_picture.picture(), m_alignment);
}

void RemoteImage::showEvent(QShowEvent *)
{
    m_picture.resume();
}

void RemoteImage::hideEvent(QHideEvent *)
{
    m_picture.pause();
}
