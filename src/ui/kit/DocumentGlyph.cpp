/*
 * Draws a page icon: a paper-filled rounded rectangle with a thin translucent border and the
 * extension in upper case along the bottom. The static paint does all the drawing, both for this
 * widget and for callers that pass their own bounds. The widget has a fixed size and repaints only
 * when setExt changes the text.
 */
#include "ui/kit/DocumentGlyph.h"

#include "ui/kit/Shapes.h"
#include "ui/kit/Theme.h"

#include <QPainter>

namespace {

constexpr qreal cornerRadius = 4;
constexpr qreal borderWidth = 0.75;
constexpr qreal labelPadding = 6;

QFont labelFont()
{
    // Built once, on first call, and shared by every later paint.
    static const QFont font = [] {
        QFont font = Theme::font(10, QFont::Bold);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
        return font;
    }();
    return font;
}

} // namespace

DocumentGlyph::DocumentGlyph(const QString &ext, QWidget *parent)
    : QWidget(parent)
    , m_ext(ext)
{
    setFixedSize(size);
}

void DocumentGlyph::setExt(const QString &ext)
{
    // The same extension needs no repaint.
    if (m_ext == ext)
        return;
    m_ext = ext;
    update();
}

void DocumentGlyph::paint(QPainter &painter, const QRectF &bounds, const QString &ext,
                          Appearance appearance)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal half = borderWidth / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::paper.resolve(appearance));
    painter.drawPath(Shapes::roundedRect(bounds, cornerRadius));
    painter.setPen(QPen(Theme::ink3.withOpacity(0.35).resolve(appearance), borderWidth));
    painter.setBrush(Qt::NoBrush);
    // The border is inset by half its pen width and its radius shrunk by the same 0.375, so the
    // stroke lies inside bounds and follows the fill's corner.
    painter.drawPath(
        Shapes::roundedRect(bounds.adjusted(half, half, -half, -half), cornerRadius - half));
    // Compared before upper-casing: only the usual lower-case "pdf" takes the warning colour.
    const DynamicColor color = ext == u"pdf" ? Theme::due : Theme::ink2;
    painter.setPen(color.resolve(appearance));
    painter.setFont(labelFont());
    // The label sits 6 px above the bottom edge and is kept to one line, whatever its length.
    const QRectF label = bounds.adjusted(0, 0, 0, -labelPadding);
    painter.drawText(label, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine, ext.toUpper());
    painter.restore();
}

void DocumentGlyph::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, rect(), m_ext, appearanceOf(palette()));
}

#include "moc_DocumentGlyph.cpp"
