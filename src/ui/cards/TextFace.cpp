/*
 * Builds and paints the face of a text clip. record() settles the title, body and foot once as
 * CardText values, and paint() and height() then stack them top to bottom inside the frame's inner
 * rectangle. The two must keep the same order and the same bodyAbove gap, or the measured height
 * would not match what is painted.
 */
#include "ui/cards/TextFace.h"

#include "clips/TextCut.h"
#include "present/ClipDisplay.h"
#include "present/TextHelpers.h"
#include "ui/cards/FaceCommon.h"
#include "ui/cards/FaceFrame.h"

namespace TextFace {

namespace {

// Gap in pixels between title and body, added by both paint() and height() even when the title is
// empty.
constexpr qreal bodyAbove = 4;

// The summary, else the lines (without the first when the clip has a title) joined by
// spaces as plain text. Only the start can show, so only the start is made plain.
QString bodyText(const Clip &clip, bool titled)
{
    if (clip.summary)
        return *clip.summary;
    QStringList lines = splitLines(clip.text, Qt::SkipEmptyParts);
    if (titled && !lines.isEmpty())
        lines.removeFirst();
    // The lines are joined first and cut with TextCut::beginning before ClipDisplay::plain runs,
    // so plain only ever sees a bounded start of a long clip.
    return ClipDisplay::plain(TextCut::beginning(lines.join(u' '), 2 * CardText::layoutLimit));
}

} // namespace

Record record(const FaceInput &input)
{
    const ClipDisplay strings = input.strings();
    const bool titled = FaceCommon::title(input.clip).has_value();
    Record record;
    // A title shows when the clip has one of its own, or when the display title is not just its
    // raw first line; otherwise record.title stays default-constructed.
    if (titled || !strings.titleIsRaw)
        record.title =
            CardText(strings.title, CardFont::cardTitle(), Theme::ink, 2).highlight(input.word);
    QString body = bodyText(input.clip, titled);
    // A titled clip of a single line has no summary and no lines left after dropping the first, so
    // the body falls back to the display title.
    if (body.isEmpty())
        body = strings.title;
    // Titled: three lines in the secondary ink beneath the title. Untitled: the body alone, in
    // main ink, up to five lines.
    record.body =
        CardText(body, CardFont::cardBody(), titled ? Theme::ink2 : Theme::ink, titled ? 3 : 5)
            .withLineSpacing(2)
            .highlight(input.word);
    record.foot = FaceCommon::foot(input, strings, FaceCommon::when(input, strings));
    return record;
}

void paint(QPainter &painter, const Record &record, const QRectF &rect, const FaceTheme &theme)
{
    const QRectF inner = FaceFrame::inner(rect);
    qreal y = inner.top();
    // paint returns the height it used, which moves y past the title before the body is placed.
    y += record.title.paint(painter, QPointF(inner.left(), y), inner.width(), theme.appearance);
    record.body.paint(painter, QPointF(inner.left(), y + bodyAbove), inner.width(),
                      theme.appearance);
    CardFoot::paint(painter, record.foot, inner, theme);
}

qreal height(const Record &record, qreal width)
{
    const qreal inner = FaceFrame::innerWidth(width);
    const qreal content = record.title.height(inner) + bodyAbove + record.body.height(inner);
    return FaceFrame::height(content, record.foot);
}

} // namespace TextFace
