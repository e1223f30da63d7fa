#include "ui/kit/SoftShadow.h"

#include "ui/kit/Shapes.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>
#include <vector>

namespace {

// Three box blurs in a row come within a few per cent of a Gaussian.
void boxBlurLine(uchar *line, qsizetype count, qsizetype stride, int half)
{
    std::vector<int> copy(count);
    for (qsizetype i = 0; i < count; ++i)
        copy[i] = line[i * stride];
    const int width = 2 * half + 1;
    int sum = 0;
    for (int i = -half; i <= half; ++i)
        sum += (i >= 0 && i < count) ? copy[i] : 0;
    for (qsizetype i = 0; i < count; ++i) {
        line[i * stride] = uchar((sum + width / 2) / width);
        const qsizetype leaving = i - half;
        const qsizetype entering = i + half + 1;
        sum += (entering < count ? copy[entering] : 0) - (leaving >= 0 ? copy[leaving] : 0);
    }
}

void blurAlpha(QImage &mask, qreal sigma)
{
    // The box width whose three passes have the Gaussian's variance.
    const int half = std::max(0, int(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2)));
    if (half == 0)
        return;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < mask.height(); ++y)
            boxBlurLine(mask.scanLine(y), mask.width(), 1, half);
        for (int x = 0; x < mask.width(); ++x)
            boxBlurLine(mask.bits() + x, mask.height(), mask.bytesPerLine(), half);
    }
}

struct ShadowKey
{
    QRgb color;
    int radius100;
    int corner100;
    int ratio100;

    friend bool operator==(const ShadowKey &, const ShadowKey &) = default;
};

size_t qHash(const ShadowKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.color, key.radius100, key.corner100, key.ratio100);
}

struct NineSlice
{
    QPixmap pixmap;
    // Device pixels from the picture's edge to its uniform middle, and the same in
    // logical pixels around the shape.
    int border = 0;
    qreal spread = 0;
    qreal inset = 0;
};

int blurPadding(qreal radius)
{
    return int(std::ceil(1.5 * radius));
}

NineSlice makeNineSlice(const SoftShadow &shadow, qreal ratio)
{
    const int padding = int(std::ceil(blurPadding(shadow.radius) * ratio));
    // A continuous corner reaches past its radius along each edge.
    const int corner = int(std::ceil(Shapes::cornerReach * shadow.cornerRadius * ratio));
    // The shape must be wide enough for its middle to stay untouched by the blur.
    const int border = 2 * padding + corner;
    const int side = 2 * border + 1;
    QImage mask(side, side, QImage::Format_Alpha8);
    mask.fill(0);
    {
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        const QRectF shape(padding, padding, side - 2 * padding, side - 2 * padding);
        painter.drawPath(Shapes::roundedRect(shape, shadow.cornerRadius * ratio));
    }
    blurAlpha(mask, shadow.radius * ratio / 2);
    QImage colored(side, side, QImage::Format_ARGB32_Premultiplied);
    colored.fill(shadow.color);
    {
        QPainter painter(&colored);
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        painter.drawImage(0, 0, mask);
    }
    NineSlice slice;
    slice.pixmap = QPixmap::fromImage(std::move(colored));
    slice.border = border;
    slice.spread = padding / ratio;
    slice.inset = (border - padding) / ratio;
    return slice;
}

const NineSlice &nineSliceFor(const SoftShadow &shadow, qreal ratio)
{
    static QHash<ShadowKey, NineSlice> cache;
    const ShadowKey key{shadow.color.rgba(), int(std::lround(shadow.radius * 100)),
                        int(std::lround(shadow.cornerRadius * 100)), int(std::lround(ratio * 100))};
    auto found = cache.find(key);
    if (found == cache.end())
        found = cache.insert(key, makeNineSlice(shadow, ratio));
    return *found;
}

// Keeps of an edge tile only the band along its outer side, in target and source alike;
// corners stay whole.
void keepOuterBand(int row, int column, qreal band, qreal scale, QRectF &to, QRectF &from)
{
    if (row == 1 && column == 0) {
        to.setRight(to.left() + band);
        from.setRight(from.left() + band * scale);
    } else if (row == 1 && column == 2) {
        to.setLeft(to.right() - band);
        from.setLeft(from.right() - band * scale);
    } else if (row == 0 && column == 1) {
        to.setBottom(to.top() + band);
        from.setBottom(from.top() + band * scale);
    } else if (row == 2 && column == 1) {
        to.setTop(to.bottom() - band);
        from.setTop(from.bottom() - band * scale);
    }
}

} // namespace

QMargins SoftShadow::reach() const
{
    const int padding = blurPadding(radius);
    const int dx = int(std::ceil(std::abs(offset.x())));
    const int dy = int(std::ceil(std::abs(offset.y())));
    return {padding + (offset.x() < 0 ? dx : 0), padding + (offset.y() < 0 ? dy : 0),
            padding + (offset.x() > 0 ? dx : 0), padding + (offset.y() > 0 ? dy : 0)};
}

void SoftShadow::paint(QPainter &painter, const QRectF &shape, qreal opacity, bool covered) const
{
    if (opacity <= 0 || color.alpha() == 0)
        return;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    const NineSlice &slice = nineSliceFor(*this, ratio);
    const QRectF target =
        shape.translated(offset).adjusted(-slice.spread, -slice.spread, slice.spread, slice.spread);
    const qreal edge = slice.spread + slice.inset;
    const qreal source = slice.pixmap.width();
    const qreal b = slice.border;
    // Columns and rows of the target and of the source: edge, middle, edge.
    const qreal tx[] = {target.left(), target.left() + edge, target.right() - edge, target.right()};
    const qreal ty[] = {target.top(), target.top() + edge, target.bottom() - edge, target.bottom()};
    const qreal sx[] = {0, b, source - b, source};
    // Under a covering shape only the blur's own band of each edge shows; the rest lies under
    // the shape as long as there is a blur and the offset stays within it.
    const qreal shift = std::max(std::abs(offset.x()), std::abs(offset.y()));
    const bool hollow = covered && slice.spread > 0 && shift <= slice.spread;
    const qreal band = std::min(edge, 2 * slice.spread + shift);
    const qreal scale = b / edge;
    const qreal saved = painter.opacity();
    painter.setOpacity(saved * opacity);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            if (hollow && row == 1 && column == 1)
                continue;
            QRectF to(QPointF(tx[column], ty[row]), QPointF(tx[column + 1], ty[row + 1]));
            QRectF from(QPointF(sx[column], sx[row]), QPointF(sx[column + 1], sx[row + 1]));
            if (hollow)
                keepOuterBand(row, column, band, scale, to, from);
            if (to.width() > 0 && to.height() > 0)
                painter.drawPixmap(to, slice.pixmap, from);
        }
    }
    painter.setOpacity(saved);
}
