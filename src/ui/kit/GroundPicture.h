#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>

class QPainter;

// Drawings whose finished pixels over a known opaque ground are kept and copied, for pieces a
// list repaints on every frame at the same place: glyphs, which Qt blends gamma-corrected
// pixel by pixel, and antialiased shapes. A kept picture holds the drawing made over the
// ground, with the pixels it left as the ground made transparent, so a copy over that ground
// gives the very pixels drawing there would. Kept by what is drawn, the ground, the device
// and where in a device pixel the drawing starts; the least recently copied go first. Main
// thread only.
class GroundPicture
{
public:
    static constexpr qint64 capacityBytes = 24 * 1024 * 1024;

    // What a drawing's pixels depend on besides the ground and the device: the caller's
    // name for it, two numbers of its own (a colour, a size) and the font of a text, compared
    // whole (its hash is one for every size of a face).
    struct Look
    {
        QString name;
        quint64 first = 0;
        quint64 second = 0;
        QFont font;

        friend bool operator==(const Look &, const Look &) = default;
    };

    // Draws at origin (logical) through draw, which paints with its origin at the point it is
    // given and stays within reach around it; from a kept picture when the painter allows.
    static void paint(QPainter &painter, QPointF origin, const Look &look, const QRectF &reach,
                      const QColor &ground, const std::function<void(QPainter &, QPointF)> &draw);

    // Whether paint() would copy a picture rather than draw.
    static bool copies(const QPainter &painter, const QColor &ground);

    static void clear();
};
