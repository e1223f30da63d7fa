#pragma once

#include "clips/Clip.h"
#include "ui/clipkit/ThumbContent.h"

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QRectF>

struct ClipDisplay;
class QPainter;
class QPalette;
struct KitContext;

// One clip as a three-line list row: thumbnail, title line, detail line and
// meta line. The row widget and the row delegate both draw through paint(), so
// a list and a lone row look the same.
class ClipRow
{
public:
    static constexpr int height = 50;
    static constexpr int thumbSide = 40;
    // One-line texts are cut here before colouring and eliding: a line shows a
    // few dozen characters, and a pasted log can hold millions on one line.
    static constexpr qsizetype oneLineLimit = 512;

    struct Metrics
    {
        QFont title;
        QFont detail;
        QFont meta;
        QFont code;
        QFont time;
        QFont pin;
    };
    // Built once, on first use.
    static const Metrics &metrics();

    // What the row draws besides the clip's own strings: its thumbnail tile and
    // the source's icon, both already at hand.
    struct Pictures
    {
        ThumbContent thumb;
        QImage remotePicture;
        QIcon sourceIcon;
    };

    // Draws the row into bounds, centred vertically; the display is the clip's,
    // made for now. A valid, opaque ground is the colour under the row, which lets its
    // texts be copied from kept pictures.
    static void paint(QPainter &painter, const QRectF &bounds, const ClipDisplay &display,
                      const Pictures &pictures, const QPalette &palette, qreal pulse = 1,
                      const QColor &ground = QColor());

    // The row's words for assistive technology: what each of its parts says, in
    // order.
    static QString accessibleText(const ClipDisplay &display);

    // The first oneLineLimit user-perceived characters of a text.
    static QString cutLine(const QString &text);
};
