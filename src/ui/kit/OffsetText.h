#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

#include <utility>

// A widget's text as assistive tools read it: one run of characters with offsets into it,
// however the widget lays it out (in pages, say).
class OffsetText
{
public:
    virtual ~OffsetText() = default;

    virtual qsizetype textLength() const = 0;
    virtual QString textBetween(qsizetype start, qsizetype end) const = 0;
    // The selection's first and last offsets; equal when nothing is selected.
    virtual std::pair<qsizetype, qsizetype> selectionOffsets() const = 0;
    virtual qsizetype cursorOffset() const = 0;
    virtual void selectOffsets(qsizetype anchor, qsizetype cursor) = 0;
    // Where the character stands, in the widget's coordinates, and the offset nearest a point.
    virtual QRect characterRect(qsizetype offset) const = 0;
    virtual qsizetype offsetAt(const QPoint &point) const = 0;
    // Brings the character into view.
    virtual void showOffset(qsizetype offset) = 0;
};
