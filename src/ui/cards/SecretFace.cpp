/*
 * Builds and draws the face of a secret. record() keeps only the display title, the fraction of
 * the hour left and a foot that states the expiry, so painting has none of the secret to show.
 * paint() lays a cached lattice pixmap under everything, then stacks the title and a strip with a
 * lock and a fixed mask, and pins a countdown bar just above the foot. height() adds the same
 * parts, with the bar and its gap, to the frame.
 */
#include "ui/cards/SecretFace.h"

#include "present/ClipDisplay.h"
#include "ui/cards/FaceFrame.h"
#include "ui/clipkit/FaceDownPattern.h"
#include "ui/clipkit/IndexCard.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/Symbols.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPixmapCache>

#include <algorithm>
#include <cmath>

namespace SecretFace {

namespace {

constexpr qreal stripAbove = 8;
constexpr qreal stripHeight = 50;
constexpr qreal stripRadius = 9;
constexpr qreal stripPadding = 14;
constexpr qreal stripSpacing = 12;
constexpr qreal lockSize = 14;
constexpr qreal barHeight = 4;
constexpr qreal footAbove = 6;

QString tr(const char *text)
{
    return QCoreApplication::translate("SecretFace", text);
}

// The same mask for every secret, whatever its length.
const CardText &mask()
{
    // Built once on first use; the dots are the same for every secret, so the mask says nothing
    // about its length.
    static const CardText text(QStringLiteral("•••• ••••"),
                               CardFont{20, QFont::Normal, Theme::Design::Monospaced, false, 2},
                               Theme::ink);
    return text;
}

void paintStrip(QPainter &painter, const QRectF &strip, Appearance appearance)
{
    painter.fillPath(Shapes::roundedRect(strip, stripRadius), Theme::paper.resolve(appearance));
    const QColor ink = Theme::ink.resolve(appearance);
    // The lock sits stripPadding in from the strip's left edge and is centred on its middle line.
    const QRectF lock(strip.left() + stripPadding, strip.center().y() - lockSize / 2, lockSize,
                      lockSize);
    Symbols::paint(painter, lock, QStringLiteral("lock.fill"), ink);
    const qreal left = lock.right() + stripSpacing;
    // The mask gets what lies between the lock plus stripSpacing and the strip's right padding.
    const qreal width = strip.right() - stripPadding - left;
    const CardText &text = mask();
    // The mask is centred vertically, using its height at that width.
    text.paint(painter, QPointF(left, strip.center().y() - text.height(width) / 2), width,
               appearance);
}

// The lattice of a card of this size, inside its rounded outline, drawn once and kept.
QPixmap lattice(QSizeF size, qreal ratio)
{
    // The key holds the size and the pixel ratio, so each card size and screen density gets its
    // own pixmap.
    const QString key = QStringLiteral("quillmoor.cards.lattice.%1x%2@%3")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(ratio);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    // The pixmap is sized in device pixels and then told its ratio, so painting on it and drawing
    // it both use logical units.
    pixmap = QPixmap((size * ratio).toSize());
    pixmap.setDevicePixelRatio(ratio);
    // Filling with transparency lets the card show through outside the rounded outline the pattern
    // is clipped to.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(QPointF(0, 0), size);
    painter.setClipPath(IndexCard::outline(bounds));
    FaceDownPattern::paint(painter, bounds);
    painter.end();
    // QPixmapCache may evict the entry, in which case the next call draws it again.
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

void paintBar(QPainter &painter, const QRectF &bar, double fraction, Appearance appearance)
{
    const QColor tint = Theme::ink2.resolve(appearance);
    QColor track = tint;
    // The track is always drawn, at 18% opacity, even when no time is left.
    track.setAlphaF(0.18f);
    painter.fillPath(Shapes::capsule(bar), track);
    if (fraction <= 0)
        return;
    QRectF filled = bar;
    // The filled part is never narrower than the bar is high, so its capsule stays round; at width
    // 200, height 4 and fraction 0.01 it is 4 wide, not 2.
    filled.setWidth(std::max(bar.height(), bar.width() * fraction));
    painter.fillPath(Shapes::capsule(filled), tint);
}

} // namespace

double remaining(const QDateTime &createdAt, const QDateTime &now)
{
    // A copy made 15 minutes ago leaves 3600 - 900 = 2700 seconds; a creation time after now makes
    // the elapsed time negative, so the result passes 3600.
    return std::max(0.0, lifetime - double(createdAt.msecsTo(now)) / 1000);
}

QString expiry(double remainingSeconds)
{
    // 89 seconds reads "gone in a minute"; 91 seconds rounds up to "gone in 2 min", and 2700 to
    // "gone in 45 min".
    if (remainingSeconds < 90)
        return tr("gone in a minute");
    return tr("gone in %1 min").arg(qint64(std::ceil(remainingSeconds / 60)));
}

Record record(const FaceInput &input)
{
    const ClipDisplay strings = input.strings();
    const double left = remaining(input.clip.createdAt, input.now);
    Record record;
    record.title = CardText(strings.title, CardFont::meta(), Theme::ink2).highlight(input.word);
    // Capped at 1 so a copy dated in the future still draws a full bar.
    record.remainingFraction = std::min(1.0, left / lifetime);
    // Its own foot: a secret's source line would be a link's host.
    record.foot = CardFoot::of(CardTab::none(), tr("Only on this device"),
                               CardText(expiry(left), CardFont::meta(), Theme::ink));
    return record;
}

void paint(QPainter &painter, const Record &record, const QRectF &rect, const FaceTheme &theme)
{
    // Without a paint device the lattice is drawn at ratio 1.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    // The lattice goes down first so the title, strip, bar and foot are drawn over it.
    painter.drawPixmap(rect.topLeft(), lattice(rect.size(), ratio));
    const QRectF inner = FaceFrame::inner(rect);
    qreal y = inner.top();
    y += record.title.paint(painter, QPointF(inner.left(), y), inner.width(), theme.appearance);
    paintStrip(painter, QRectF(inner.left(), y + stripAbove, inner.width(), stripHeight),
               theme.appearance);
    const qreal footHeight = CardFoot::height(record.foot);
    // The bar is measured up from the inner bottom, footAbove over the foot, not placed after the
    // strip.
    const QRectF bar(inner.left(), inner.bottom() - footHeight - footAbove - barHeight,
                     inner.width(), barHeight);
    paintBar(painter, bar, record.remainingFraction, theme.appearance);
    CardFoot::paint(painter, record.foot, inner, theme);
}

qreal height(const Record &record, qreal width)
{
    const qreal content =
        record.title.height(FaceFrame::innerWidth(width)) + stripAbove + stripHeight;
    // The bar and its gap are added to the content so that the frame leaves room for them over the
    // foot.
    return FaceFrame::height(content + barHeight + footAbove, record.foot);
}

} // namespace SecretFace
