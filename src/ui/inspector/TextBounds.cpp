/*
 * Shortens overlong text for display: text within the limit comes back whole, else it is cut at a
 * line break opportunity at or before the limit and an ellipsis is added.
 */
#include "ui/inspector/TextBounds.h"

#include <QTextBoundaryFinder>

namespace TextBounds {

QString bounded(const QString &text)
{
    if (text.size() <= limit)
        return text;
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    breaks.setPosition(limit);
    qsizetype cut = breaks.isAtBoundary() ? limit : breaks.toPreviousBoundary();
    // A first word longer than the limit leaves no earlier break, so the cut falls back to a
    // character boundary, which keeps surrogate pairs and combining marks together.
    if (cut <= 0) {
        QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
        characters.setPosition(limit);
        cut = characters.isAtBoundary() ? limit : characters.toPreviousBoundary();
    }
    return text.left(cut) + u'…';
}

} // namespace TextBounds
