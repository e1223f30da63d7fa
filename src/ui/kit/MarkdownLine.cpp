/*
 * Paints one note line at a fixed 22 px: an optional bullet in the rule red, the line's
 * ClipDisplay::plain form elided to the room left, and a one-pixel blue rule when asked.
 */
#include "ui/kit/MarkdownLine.h"

#include "present/ClipDisplay.h"
#include "present/TextHelpers.h"
#include "ui/kit/Theme.h"

#include <QPainter>

namespace {

constexpr qreal markdownSpacing = 8;

} // namespace

MarkdownLine::MarkdownLine(const QString &line, bool ruled, QWidget *parent)
    : QWidget(parent)
    , m_line(trimSpacesAndTabs(line))
    , m_ruled(ruled)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(lineHeight);
    // Screen readers get the same plain form that is painted.
    setAccessibleName(ClipDisplay::plain(m_line));
}

bool MarkdownLine::isBullet(const QString &line)
{
    const QString trimmed = trimSpacesAndTabs(line);
    // Only a dash or asterisk followed by a space counts; "-x" or a bare "-" is ordinary text.
    return trimmed.startsWith(u"- ") || trimmed.startsWith(u"* ");
}

QSize MarkdownLine::sizeHint() const
{
    return {QFontMetrics(Theme::Font::cardBody()).horizontalAdvance(ClipDisplay::plain(m_line)),
            lineHeight};
}

void MarkdownLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const Appearance appearance = appearanceOf(palette());
    QRectF text = rect();
    // The bullet takes the card's body font too: the ambient font is the desktop's, smaller.
    const QFont body = Theme::Font::cardBody();
    painter.setFont(body);
    if (isBullet(m_line)) {
        const QString bullet = QStringLiteral("•");
        painter.setPen(Theme::ruleRed.resolve(appearance));
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, bullet);
        // The text starts after the bullet's advance plus 8 px, and the elision below uses that
        // narrower width.
        text.setLeft(text.left() + painter.fontMetrics().horizontalAdvance(bullet) +
                     markdownSpacing);
    }
    painter.setPen(Theme::ink.resolve(appearance));
    const QString plain =
        QFontMetricsF(body).elidedText(ClipDisplay::plain(m_line), Qt::ElideRight, text.width());
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, plain);
    // The rule fills the last pixel row, y = 21 of the 22.
    if (m_ruled)
        painter.fillRect(QRectF(0, lineHeight - 1, width(), 1),
                         Theme::ruleBlue.resolve(appearance));
}
