#pragma once

#include "ui/cards/FaceTheme.h"

#include <QRectF>
#include <QUrl>

#include <optional>

class QPainter;

// A card's picture filling an area, kept inside the card's rounded outline: the picture once
// the host's caches have it, pressboard until then and when there is none.
namespace FacePicture {

void paint(QPainter &painter, const QRectF &area, const QRectF &card,
           const std::optional<QUrl> &url, const FaceTheme &theme,
           Qt::Alignment alignment = Qt::AlignCenter);

} // namespace FacePicture
