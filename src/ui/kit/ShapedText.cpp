/*
 * Two least-recently-used caches back the static methods: elided strings keyed by text, font and
 * floored width, and prepared QStaticText with its metrics keyed by text and font with width -1.
 * draw takes the shaped entry and either draws it at once or, given a valid colour and a ground
 * GroundPicture will copy, hands GroundPicture a callback that draws it. clear empties both caches
 * and GroundPicture's.
 */
#include "ui/kit/ShapedText.h"

#include "ui/kit/GroundPicture.h"

#include <QCache>
#include <QFontMetricsF>
#include <QPainter>
#include <QStaticText>

#include <cmath>

namespace {

// Keyed by the font itself: its hash is one for every size of a face.
struct ShapedKey
{
    QString text;
    QFont font;
    int width; // -1 for a drawn text, else the width it was elided to

    friend bool operator==(const ShapedKey &, const ShapedKey &) = default;
};

size_t qHash(const ShapedKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.text, key.font, key.width);
}

// Everything draw needs, measured once per text and font.
struct Shaped
{
    QStaticText text;
    qreal advance = 0;
    qreal ascent = 0;
    // Room around the top left for glyphs reaching past the advance, the ascent or the
    // descent.
    QRectF reach;
};

QCache<ShapedKey, QString> &elisions()
{
    static QCache<ShapedKey, QString> cache(ShapedText::capacity);
    return cache;
}

QCache<ShapedKey, Shaped> &drawings()
{
    static QCache<ShapedKey, Shaped> cache(ShapedText::capacity);
    return cache;
}

// Finds or builds the drawn entry; the reference points into the cache, so it holds only until a
// later insertion may evict that entry.
const Shaped &shaped(const QString &text, const QFont &font)
{
    ShapedKey key{text, font, -1};
    if (const Shaped *found = drawings().object(key))
        return *found;
    auto *entry = new Shaped;
    const QFontMetricsF metrics(font);
    entry->text.setText(text);
    entry->text.setTextFormat(Qt::PlainText);
    entry->text.setPerformanceHint(QStaticText::AggressiveCaching);
    // Laid out with an identity transform in the given font, so the prepared glyphs belong to that
    // font alone.
    entry->text.prepare(QTransform(), font);
    entry->advance = metrics.horizontalAdvance(text);
    entry->ascent = metrics.ascent();
    // Slack of a quarter of the line height plus two pixels: a 16-pixel line gives 6.
    const qreal margin = metrics.height() / 4 + 2;
    // The ink box is moved from baseline to top-left coordinates, joined with the
    // advance-by-height box, then grown by the margin on every side.
    entry->reach = metrics.boundingRect(text)
                       .translated(0, entry->ascent)
                       .united(QRectF(0, 0, entry->advance, metrics.height()))
                       .adjusted(-margin, -margin, margin, margin);
    drawings().insert(key, entry);
    // insert takes ownership of the entry, so the reference handed back is read from the cache.
    return *drawings().object(key);
}

} // namespace

QString ShapedText::elided(const QString &text, const QFont &font, qreal width)
{
    // The width is floored to whole pixels, so 120.7 and 120.2 share one entry and both elide to
    // 120.
    ShapedKey key{text, font, int(std::floor(width))};
    if (const QString *found = elisions().object(key))
        return *found;
    auto *entry = new QString(QFontMetricsF(font).elidedText(text, Qt::ElideRight, key.width));
    // Copied before insert, because from then on the cache owns the string and may drop it.
    const QString result = *entry;
    elisions().insert(std::move(key), entry);
    return result;
}

qreal ShapedText::width(const QString &text, const QFont &font)
{
    return shaped(text, font).advance;
}

qreal ShapedText::draw(QPainter &painter, QPointF baseline, const QString &text,
                       const QColor &color, const QColor &ground)
{
    if (text.isEmpty())
        return 0;
    // Shaped in the painter's current font, so the caller sets the font before drawing.
    const Shaped &entry = shaped(text, painter.font());
    const QPointF topLeft(baseline.x(), baseline.y() - entry.ascent);
    const auto drawText = [&entry, &color](QPainter &target, QPointF at) {
        target.setPen(color);
        target.drawStaticText(at, entry.text);
    };
    // An invalid colour, or a ground GroundPicture will not copy from, means a plain direct draw;
    // either way the advance is returned.
    if (!color.isValid() || !GroundPicture::copies(painter, ground)) {
        drawText(painter, topLeft);
        return entry.advance;
    }
    const QFont &font = painter.font();
    // GroundPicture may run the drawing on its own painter, so the font is set there as well as
    // the pen.
    const auto drawInFont = [&font, &drawText](QPainter &target, QPointF at) {
        target.setFont(font);
        drawText(target, at);
    };
    GroundPicture::paint(painter, topLeft, {text, color.rgba64(), 0, font}, entry.reach, ground,
                         drawInFont);
    return entry.advance;
}

void ShapedText::clear()
{
    elisions().clear();
    drawings().clear();
    GroundPicture::clear();
}
