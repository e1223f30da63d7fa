/*
 * Counts grapheme clusters by stepping a boundary finder to each next boundary until it reports
 * none.
 */
#include "clips/TextLength.h"

#include <QTextBoundaryFinder>

qsizetype characterCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}
