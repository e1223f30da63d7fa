/*
 * Lays text out in lines at a width with QTextLayout; when the limit is reached before the text
 * ends, the last line holds the rest of the text on one line, elided.
 */
#include "ui/kit/LineLimit.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <cmath>

namespace {

// Widths smaller than this are not worth wrapping for.
constexpr int narrowest = 40;

} // namespace

namespace LineLimit {

Fit fit(const QString &text, const QFont &font, int width, std::optional<int> limit)
{
    // Any width under 40, zero or negative included, is laid out at 40.
    const int lineWidth = std::max(width, narrowest);
    // QTextLayout breaks lines only at the line separator; labels and painters break at
    // line feeds.
    QString measured = text;
    // One character replaces one, so offsets from the layout also index the original text.
    measured.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(measured, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    Fit fitted{text, 0, 0};
    qreal height = 0;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(lineWidth);
        ++fitted.lines;
        height += line.height();
        if (limit && fitted.lines == *limit) {
            const qsizetype end = line.textStart() + line.textLength();
            if (end < text.size()) {
                // Everything from the last allowed line on, line feeds included, collapses to
                // single spaces before eliding; the lines above keep their breaks.
                const QString last = text.mid(line.textStart()).simplified();
                fitted.shown = text.left(line.textStart()) +
                               QFontMetricsF(font).elidedText(last, Qt::ElideRight, lineWidth);
            }
            break;
        }
    }
    layout.endLayout();
    fitted.height = int(std::ceil(height));
    return fitted;
}

} // namespace LineLimit
