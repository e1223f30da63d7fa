/*
 * Turns symbol names into pixmaps. A tab-separated resource table maps each name to an SVG, and
 * each SVG's bytes are read once per name. The colour and stroke width are then substituted into
 * the text, the symbol is rendered in device pixels, and the result is kept in a size-limited
 * cache keyed by name, size, colour and pixel ratio. paint asks pixmap for the rectangle's smaller
 * side at the painter's pixel ratio and centres the result. The table, the sources, the warned
 * names and the cache are function statics shared by every caller.
 */
#include "ui/kit/Symbols.h"

#include "base/Log.h"

#include <QCache>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QSvgRenderer>

namespace {

// Enough for every symbol a window shows at a few sizes and colours.
constexpr qsizetype cacheBytes = 8 * 1024 * 1024;
// The icons are drawn on a 24-unit grid with 2-unit strokes, which thin to a faint hair at
// small sizes; strokes never get thinner than this many pixels.
constexpr qreal thinnestStroke = 1.3;
// Side of the icons' design grid in units, used to turn a pixel stroke width back into grid units.
constexpr qreal grid = 24;

// Symbol name → resource path of its SVG, read once from the compiled-in table.
QHash<QString, QString> readTable()
{
    QHash<QString, QString> table;
    QFile file(QStringLiteral(":/symbols/symbols.tsv"));
    if (!file.open(QIODevice::ReadOnly)) {
        qCCritical(Log::ui) << "the symbol table is missing from the program";
        return table;
    }
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        const QStringList fields = line.split(u'\t');
        // Comment lines, blank lines and lines without exactly two fields are skipped. A name
        // ending in ".fill" maps to the filled folder and any other name to the outline folder.
        // When a name repeats, the later line's path replaces the earlier one.
        if (line.startsWith(u'#') || fields.size() != 2)
            continue;
        const QString folder = fields[0].endsWith(QLatin1String(".fill"))
                                   ? QStringLiteral(":/symbols/filled/")
                                   : QStringLiteral(":/symbols/outline/");
        table.insert(fields[0], folder + fields[1] + QStringLiteral(".svg"));
    }
    return table;
}

const QHash<QString, QString> &table()
{
    static const QHash<QString, QString> symbols = readTable();
    return symbols;
}

QByteArray svgOf(const QString &name)
{
    // Empty sources from files that fail to open are stored as well, so each file is opened at
    // most once.
    static QHash<QString, QByteArray> sources;
    if (const auto found = sources.constFind(name); found != sources.constEnd())
        return *found;
    QFile file(table().value(name));
    const QByteArray source = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    sources.insert(name, source);
    return source;
}

void warnOnce(const QString &name)
{
    static QSet<QString> warned;
    if (warned.contains(name))
        return;
    warned.insert(name);
    qCWarning(Log::ui) << "no symbol named" << name;
}

QImage render(const QString &name, int size, const QColor &color, qreal pixelRatio)
{
    QByteArray source = svgOf(name);
    // currentColor takes the colour without its alpha; the alpha is applied below as painter
    // opacity instead.
    source.replace("currentColor", color.name(QColor::HexRgb).toLatin1());
    // At size 12 the stroke is 1.3 × 24 / 12 = 2.6 grid units, which draws 1.3 px. From 15.6 px
    // up, the design's 2 stays. Only strokes written exactly as stroke-width="2" change.
    const qreal stroke = std::max(2.0, thinnestStroke * grid / size);
    source.replace("stroke-width=\"2\"", "stroke-width=\"" + QByteArray::number(stroke) + '"');
    QSvgRenderer renderer(source);
    // Size 16 at ratio 2 gives a 32-pixel image, which the ratio tag then draws in 16 logical
    // pixels.
    const int side = qRound(size * pixelRatio);
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(color.alphaF());
    renderer.render(&painter, QRectF(0, 0, side, side));
    painter.end();
    image.setDevicePixelRatio(pixelRatio);
    return image;
}

} // namespace

namespace Symbols {

bool exists(const QString &name)
{
    return table().contains(name);
}

QPixmap pixmap(const QString &name, int size, const QColor &color, qreal pixelRatio)
{
    if (!exists(name)) {
        warnOnce(name);
        return {};
    }
    // The cost is four bytes per device pixel, so a 32 × 32 image costs 4096 and the 8 MiB budget
    // holds 2048 of them before QCache drops the least recently used.
    static QCache<QString, QPixmap> cache(cacheBytes);
    const QString key = name + u'|' + QString::number(size) + u'|' +
                        QString::number(color.rgba(), 16) + u'|' + QString::number(pixelRatio);
    if (const QPixmap *cached = cache.object(key))
        return *cached;
    const QPixmap drawn = QPixmap::fromImage(render(name, size, color, pixelRatio));
    const qsizetype bytes = qsizetype(drawn.width()) * drawn.height() * 4;
    cache.insert(key, new QPixmap(drawn), bytes);
    return drawn;
}

void paint(QPainter &painter, const QRectF &rect, const QString &name, const QColor &color)
{
    const qreal side = std::min(rect.width(), rect.height());
    // The side is rounded up, so a 10.5-pixel star asks for an 11-pixel symbol, which drawPixmap
    // scales back into the 10.5 square.
    const QPixmap drawn = pixmap(name, qCeil(side), color, painter.device()->devicePixelRatioF());
    if (drawn.isNull())
        return;
    // The square shares the rectangle's centre, so a wide rectangle leaves equal room on the left
    // and right.
    const QRectF square(rect.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    painter.drawPixmap(square, drawn, QRectF(drawn.rect()));
}

} // namespace Symbols
