/*
 * Draws a clip row in its library or panel look and holds the helpers both looks share. paint()
 * places the leading frame and the text's left edge. Panels then draw their ground, glyph, lines
 * and edge, while the library draws a thumbnail and its three lines. The file also gathers a panel
 * row's pictures and cuts over-long lines to a fixed count of user-perceived characters before
 * they are elided.
 */
#include "ui/clipkit/ClipRow.h"

#include "present/ClipDisplay.h"
#include "ui/clipkit/CardLead.h"
#include "ui/clipkit/ClipRowLooks.h"
#include "ui/clipkit/ClipThumb.h"
#include "ui/clipkit/KitImages.h"
#include "ui/clipkit/RowPictures.h"
#include "ui/kit/FileGlyph.h"
#include "ui/kit/ShapedText.h"
#include "ui/kit/Theme.h"

#include <QPainter>
#include <QTextBoundaryFinder>
#include <QWidget>

namespace {

// The text starts this far right of the leading picture in every look.
constexpr qreal leadGap = 12;
// A panel's card keeps its glyph this far in from its edge.
constexpr qreal cardLeadInset = 12;

// Library rows put a 40-side thumbnail flush at the left, and cards inset a 32-side glyph by 12.
// Both are centred vertically, so in bounds 50 tall starting at 0, a 32-side glyph sits at y 9.
QRectF leadFrame(const QRectF &bounds, ClipRow::Style style)
{
    const bool library = style == ClipRow::Style::Library;
    const qreal side = library ? ClipRow::thumbSide : ClipRow::glyphSide;
    const qreal inset = library ? 0 : cardLeadInset;
    return QRectF(bounds.left() + inset, bounds.center().y() - side / 2.0, side, side);
}

} // namespace

const ClipRow::Metrics &ClipRow::metrics()
{
    static const Metrics metrics{
        Theme::asTyped(Theme::font(13, QFont::DemiBold)),
        Theme::asTyped(Theme::font(12)),
        Theme::font(11),
        Theme::font(11.5, QFont::Normal, Theme::Design::Monospaced),
        Theme::font(Theme::TextStyle::Caption),
        Theme::font(Theme::TextStyle::Caption2),
    };
    return metrics;
}

void ClipRow::paint(QPainter &painter, const QRectF &bounds, const ClipDisplay &display,
                    const Pictures &pictures, const QPalette &palette, const Options &options)
{
    using namespace ClipRowLooks;
    const Appearance appearance = appearanceOf(palette);
    const bool card = options.style != Style::Library;
    // The save and restore keep the antialiasing hint, and any pen or font the looks set, from
    // reaching the caller's painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (card)
        paintCardGround(painter, bounds, display.clip, options.selected, appearance);
    const QRectF lead = leadFrame(bounds, options.style);
    const qreal left = lead.right() + leadGap;
    if (card) {
        paintGlyph(painter, lead, display.clip, pictures, appearance);
        paintPanelLines(painter, left, bounds, display, options, appearance);
        // The edge is painted after the lines, so its strip and border lie over them.
        paintCardEdge(painter, bounds, display.clip, options.selected, appearance);
    } else {
        ClipThumb::paint(painter, lead, pictures.thumb, pictures.picture, palette);
        paintLibraryLines(painter, left, bounds, display, pictures, palette, options);
    }
    painter.restore();
}

QString ClipRow::accessibleText(const ClipDisplay &display, Style style)
{
    if (style == Style::Library)
        return ClipRowLooks::libraryAccessibleText(display);
    return panelTitle(display);
}

ClipRow::Pictures ClipRow::panelPictures(const Clip &clip, KitImages &images, RowPictures &waits,
                                         const QWidget *view)
{
    Pictures pictures;
    const CardLead lead = CardLead::of(clip);
    if (lead.kind == CardLead::Kind::Picture) {
        // A local file loads from the thumbnail cache, giving an empty image when that fails; any
        // other address is asked of waits, which repaints the view once it arrives.
        pictures.picture = lead.picture.isLocalFile()
                               ? images.thumbnails().load(lead.picture).value_or(QImage())
                               : waits.picture(lead.picture, view);
    }
    if (lead.kind == CardLead::Kind::File)
        pictures.fileIcon = FileGlyph::iconFor(lead.path, view ? view->style() : nullptr);
    return pictures;
}

QString ClipRow::cutLine(const QString &text)
{
    if (text.size() <= oneLineLimit)
        return text;
    // Below the combining marks and surrogates every UTF-16 unit is a character of its own.
    const QStringView head = QStringView(text).left(oneLineLimit + 1);
    // Fast path: when the first 513 units are all below U+0300, each one is a whole character, so
    // cutting at 512 units splits nothing.
    if (std::all_of(head.begin(), head.end(), [](QChar c) { return c.unicode() < 0x300; }))
        return text.left(oneLineLimit);
    // The finder reads its whole text up front, so it is given a generous prefix
    // only.
    const QString prefix = text.left(oneLineLimit * 8);
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, prefix);
    qsizetype end = 0;
    // Steps over at most 512 grapheme boundaries; a prefix holding fewer ends the loop early and
    // keeps the last boundary found.
    for (qsizetype count = 0; count < oneLineLimit; ++count) {
        const qsizetype next = graphemes.toNextBoundary();
        if (next < 0)
            break;
        end = next;
    }
    return text.left(end);
}

QString ClipRowLooks::fitted(const QString &text, const QFont &font, qreal width)
{
    return ShapedText::elided(ClipRow::cutLine(text), font, width);
}

QList<qreal> ClipRowLooks::stackedTops(qreal centre, const QList<qreal> &heights, qreal gap)
{
    // Example: heights 16, 14 and 15 with gap 2 make a 49-high stack, and centred on 25 the tops
    // come out at 0.5, 18.5 and 34.5.
    qreal stack = 0;
    for (const qreal height : heights)
        stack += height;
    stack += gap * qreal(heights.size() - 1);
    QList<qreal> tops;
    qreal top = centre - stack / 2;
    for (const qreal height : heights) {
        tops.append(top);
        top += height + gap;
    }
    return tops;
}
