#pragma once

#include "ui/cards/CardFont.h"
#include "ui/clipkit/TextRange.h"
#include "ui/kit/DynamicColor.h"
#include "ui/kit/Theme.h"

#include <QList>
#include <QPointF>
#include <QString>

#include <memory>
#include <optional>

class QPainter;

// One block of text on a card as a face record holds it: the words, their font and colour,
// a line limit, coloured runs and marked search hits. The record is plain data; the block
// is laid out the first time it is measured or drawn at a width and kept until the width or
// the appearance changes, and blocks laid out lately are reused by equal blocks whatever
// their marks, which are painted behind the laid text. A cut block ends its last line with
// an ellipsis. Main thread only.
class CardText
{
public:
    // No block lays out more than this many UTF-16 units, however long its text.
    static constexpr qsizetype layoutLimit = 2000;

    struct Run
    {
        TextRange range;
        DynamicColor colour;

        friend bool operator==(const Run &, const Run &) = default;
    };

    CardText() = default;
    // maxLines 0 means no limit.
    CardText(const QString &text, const CardFont &font, const DynamicColor &colour,
             int maxLines = 1);

    // Marks every occurrence of the word in the text.
    CardText &highlight(QStringView word);
    CardText &withLineSpacing(qreal extra);
    CardText &withRuns(QList<Run> runs);
    CardText &withMaxLines(int lines);

    // The text as laid out: at most layoutLimit units.
    const QString &text() const { return m_text; }
    bool isEmpty() const { return m_text.isEmpty(); }

    CardFont font;
    DynamicColor colour = Theme::ink;
    int maxLines = 1;
    // Extra space between lines.
    qreal lineSpacing = 0;
    QList<Run> runs;
    QList<TextRange> marks;

    qreal height(qreal width) const;
    // The width of the widest line the block takes when given width.
    qreal naturalWidth(qreal width) const;
    // The baseline of the first line below the top.
    qreal firstBaseline(qreal width) const;
    // Draws the block from its top-left corner; gives the height drawn.
    qreal paint(QPainter &painter, QPointF topLeft, qreal width, Appearance appearance) const;

    // The block as laid out at one width, shared by equal blocks.
    struct Laid;

    friend bool operator==(const CardText &a, const CardText &b)
    {
        return a.m_text == b.m_text && a.font == b.font && a.colour == b.colour &&
               a.maxLines == b.maxLines && a.lineSpacing == b.lineSpacing && a.runs == b.runs &&
               a.marks == b.marks;
    }

private:
    const Laid &laidOut(qreal width, std::optional<Appearance> appearance) const;
    std::shared_ptr<Laid> layOut(qreal width, Appearance appearance) const;

    QString m_text;
    mutable std::shared_ptr<Laid> m_laid;
};
