/*
 * Builds and paints the monospaced face for code, JSON and commands. record turns a FaceInput into
 * prompt, code and foot texts; paint and height lay them out in the same way. The code column is
 * shifted right by the prompt's width in both, so the measured height matches what is drawn.
 */
#include "ui/cards/CodeFace.h"

#include "base/TextTrim.h"
#include "clips/TextCut.h"
#include "present/ClipDisplay.h"
#include "present/TextHelpers.h"
#include "ui/cards/FaceCommon.h"
#include "ui/cards/FaceFrame.h"
#include "ui/kit/CodeColours.h"

#include <QFontMetricsF>

namespace CodeFace {

namespace {

CardFont monospaced(qreal size)
{
    return {size, QFont::Normal, Theme::Design::Monospaced};
}

// The first lines, each cut to what a card can lay out, coloured line by line.
CardText colouredCode(const QString &code)
{
    // Empty lines are kept so the run offsets computed below match the joined text.
    QStringList lines = splitLines(code, Qt::KeepEmptyParts).mid(0, colouredLines);
    QList<CardText::Run> runs;
    qsizetype offset = 0;
    for (QString &line : lines) {
        // Each line is cut before it is highlighted, so run positions refer to the cut text.
        line = TextCut::beginning(line, CardText::layoutLimit);
        for (const CodeHighlight::Run &run : CodeHighlight::runs(line)) {
            if (const std::optional<DynamicColor> colour = CodeColours::of(run.role))
                runs.append({{offset + run.start, run.length}, *colour});
        }
        // Plus 1 for the joining newline. For lines "ab" and "c", the second line's runs start at
        // offset 3.
        offset += line.size() + 1;
    }
    // Six lines are coloured but at most five are laid out.
    return CardText(lines.join(u'\n'), monospaced(12.5), Theme::ink, colouredLines - 1)
        .withLineSpacing(2)
        .withRuns(std::move(runs));
}

qreal promptWidth(const Record &record)
{
    // Without a prompt, the code starts at the inner edge.
    if (record.prompt.isEmpty())
        return 0;
    return QFontMetricsF(record.prompt.font.font()).horizontalAdvance(record.prompt.text());
}

} // namespace

Record record(const FaceInput &input)
{
    const ClipDisplay strings = input.strings();
    const QString code = trimWhitespaceAndNewlines(input.clip.text);
    Record record;
    // A command gets a "$ " prompt in a dimmer ink, and its uncoloured code is limited to 3 lines.
    if (input.clip.kind == ClipKind::Command) {
        record.prompt = CardText(QStringLiteral("$ "), monospaced(15), Theme::ink3);
        record.code = CardText(code, monospaced(15), Theme::ink, 3).withLineSpacing(3);
    } else {
        record.code = colouredCode(code);
    }
    // Marks the search word in the code, whichever branch built it.
    record.code.highlight(input.word);
    record.foot = FaceCommon::foot(input, strings, FaceCommon::copyHint());
    return record;
}

void paint(QPainter &painter, const Record &record, const QRectF &rect, const FaceTheme &theme)
{
    const QRectF inner = FaceFrame::inner(rect);
    const qreal prompt = promptWidth(record);
    record.prompt.paint(painter, inner.topLeft(), inner.width(), theme.appearance);
    record.code.paint(painter, inner.topLeft() + QPointF(prompt, 0), inner.width() - prompt,
                      theme.appearance);
    CardFoot::paint(painter, record.foot, inner, theme);
}

qreal height(const Record &record, qreal width)
{
    const qreal inner = FaceFrame::innerWidth(width);
    // The code is measured at the same narrowed width that paint gives it.
    return FaceFrame::height(record.code.height(inner - promptWidth(record)), record.foot);
}

} // namespace CodeFace
