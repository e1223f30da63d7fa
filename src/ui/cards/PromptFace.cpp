/*
 * Builds and draws the card face of a prompt. record() splits the clip's text into the prompt
 * without its parameters and a line of those parameters, and makes a foot from the tag or "Prompt"
 * and the source. paint() and height() stack the same parts in the same order, with the parameters
 * and their gap left out of both when the line is empty.
 */
#include "ui/cards/PromptFace.h"

#include "present/ClipDisplay.h"
#include "present/PromptParams.h"
#include "ui/cards/ClipCardFace.h"
#include "ui/cards/FaceCommon.h"
#include "ui/cards/FaceFrame.h"

#include <QCoreApplication>

namespace PromptFace {

namespace {

constexpr qreal parametersAbove = 4;

// Writes each flag and value pair from PromptParams as "--flag value", separated by spaces; with
// no pairs the line is empty, which hides the parameters.
QString parameterLine(const QString &text)
{
    QStringList parts;
    for (const auto &[flag, value] : PromptParams::of(text))
        parts.append(QStringLiteral("--%1 %2").arg(flag, value));
    return parts.join(u' ');
}

} // namespace

Record record(const FaceInput &input)
{
    const ClipDisplay strings = input.strings();
    const QString text = input.clip.text;
    Record record;
    // The prompt is shown without its parameters, since they get their own line.
    record.prompt =
        CardText(PromptParams::withoutParameters(text),
                 CardFont{15.5, QFont::Normal, Theme::Design::Serif, true}, Theme::ink, 4)
            .withLineSpacing(1);
    record.parameters = CardText(
        parameterLine(text), CardFont{13, QFont::Normal, Theme::Design::Monospaced}, Theme::ink2);
    // The tag leads here, before the source.
    QString source =
        ClipCardFace::tag(input.clip).value_or(QCoreApplication::translate("PromptFace", "Prompt"));
    // With a source the foot reads, for example, "Prompt · " followed by the source.
    if (strings.source)
        source += QStringLiteral(" · ") + *strings.source;
    record.foot = CardFoot::of(input.tab, source, FaceCommon::when(input, strings));
    return record;
}

void paint(QPainter &painter, const Record &record, const QRectF &rect, const FaceTheme &theme)
{
    const QRectF inner = FaceFrame::inner(rect);
    qreal y = inner.top();
    // paint() gives back the height it drew, so y ends just below the prompt.
    y += record.prompt.paint(painter, QPointF(inner.left(), y), inner.width(), theme.appearance);
    if (!record.parameters.isEmpty())
        record.parameters.paint(painter, QPointF(inner.left(), y + parametersAbove), inner.width(),
                                theme.appearance);
    CardFoot::paint(painter, record.foot, inner, theme);
}

qreal height(const Record &record, qreal width)
{
    const qreal inner = FaceFrame::innerWidth(width);
    qreal content = record.prompt.height(inner);
    // The same test as in paint() keeps the measured height and the drawn face in step.
    if (!record.parameters.isEmpty())
        content += parametersAbove + record.parameters.height(inner);
    return FaceFrame::height(content, record.foot);
}

} // namespace PromptFace
