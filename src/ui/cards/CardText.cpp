#include "ui/cards/CardText.h"

#include "ui/cards/FaceInput.h"
#include "ui/cards/SearchHighlight.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace {

// The tail of a cut block is elided from no more than this: a line shows far less.
constexpr qsizetype tailLimit = 512;

// Line feeds and carriage returns as breaks the layout knows, keeping every offset, so
// that runs and marks still point at their characters.
QString withLineSeparators(QString text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            text[i] = QChar(0x200B);
        else if (text[i] == u'\n' || text[i] == u'\r')
            text[i] = QChar::LineSeparator;
    }
    return text;
}

QList<QTextLayout::FormatRange> formatsOf(const CardText &block, qsizetype from, qsizetype to,
                                          Appearance appearance)
{
    QList<QTextLayout::FormatRange> formats;
    const auto add = [&](const TextRange &range, const QTextCharFormat &format) {
        const qsizetype start = std::max(range.start, from);
        const qsizetype end = std::min(range.start + range.length, to);
        if (start < end)
            formats.append({int(start - from), int(end - start), format});
    };
    for (const CardText::Run &run : block.runs) {
        QTextCharFormat format;
        format.setForeground(run.colour.resolve(appearance));
        add(run.range, format);
    }
    QTextCharFormat marked;
    marked.setBackground(Theme::highlight.resolve(appearance));
    for (const TextRange &mark : block.marks)
        add(mark, marked);
    return formats;
}

} // namespace

struct CardText::Laid
{
    qreal width = -1;
    Appearance appearance = Appearance::Unknown;
    QTextLayout body;
    // The body's lines that are drawn; a cut block's last one is the tail instead.
    int bodyLines = 0;
    std::unique_ptr<QTextLayout> tail;
    qreal height = 0;
    qreal naturalWidth = 0;
    qreal firstBaseline = 0;
};

CardText::CardText(const QString &text, const CardFont &font, const DynamicColor &colour,
                   int maxLines)
    : font(font)
    , colour(colour)
    , maxLines(maxLines)
    , m_text(FaceInput::cut(text, layoutLimit))
{}

CardText &CardText::highlight(QStringView word)
{
    marks = SearchHighlight::mark(m_text, word);
    m_laid.reset();
    return *this;
}

CardText &CardText::withLineSpacing(qreal extra)
{
    lineSpacing = extra;
    m_laid.reset();
    return *this;
}

CardText &CardText::withRuns(QList<Run> colouredRuns)
{
    runs = std::move(colouredRuns);
    m_laid.reset();
    return *this;
}

qreal CardText::height(qreal width) const
{
    return m_text.isEmpty() ? 0 : laidOut(width, std::nullopt).height;
}

qreal CardText::naturalWidth(qreal width) const
{
    return m_text.isEmpty() ? 0 : laidOut(width, std::nullopt).naturalWidth;
}

qreal CardText::firstBaseline(qreal width) const
{
    if (m_text.isEmpty())
        return QFontMetricsF(font.font()).ascent();
    return laidOut(width, std::nullopt).firstBaseline;
}

qreal CardText::paint(QPainter &painter, QPointF topLeft, qreal width, Appearance appearance) const
{
    if (m_text.isEmpty())
        return 0;
    const Laid &laid = laidOut(width, appearance);
    painter.save();
    painter.setPen(colour.resolve(appearance));
    for (int i = 0; i < laid.bodyLines; ++i)
        laid.body.lineAt(i).draw(&painter, topLeft);
    if (laid.tail)
        laid.tail->draw(&painter, topLeft);
    painter.restore();
    return laid.height;
}

const CardText::Laid &CardText::laidOut(qreal width, std::optional<Appearance> wanted) const
{
    // Measuring does not depend on colours, so any block laid out at the width answers it.
    if (m_laid && m_laid->width == width && (!wanted || m_laid->appearance == *wanted))
        return *m_laid;

    const Appearance appearance = wanted.value_or(Appearance::Light);
    auto laid = std::make_shared<Laid>();
    laid->width = width;
    laid->appearance = appearance;
    const QFont qfont = font.font();
    const QString prepared = withLineSeparators(m_text);
    laid->body.setText(prepared);
    laid->body.setFont(qfont);
    laid->body.setFormats(formatsOf(*this, 0, prepared.size(), appearance));
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    laid->body.setTextOption(option);

    qreal y = 0;
    laid->body.beginLayout();
    for (int index = 0;; ++index) {
        QTextLine line = laid->body.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (index > 0)
            y += lineSpacing;
        line.setPosition(QPointF(0, y));
        const bool last = maxLines > 0 && index == maxLines - 1;
        const qsizetype end = line.textStart() + line.textLength();
        if (last && end < prepared.size()) {
            // The last line ends at its own break, with the ellipsis to say more follows.
            QString rest = prepared.mid(line.textStart(), tailLimit);
            const qsizetype lineBreak = rest.indexOf(QChar::LineSeparator);
            const QFontMetricsF metrics(qfont);
            QString elided;
            if (lineBreak >= 0) {
                rest.truncate(lineBreak);
                elided = rest + QStringLiteral("…");
                if (metrics.horizontalAdvance(elided) > width)
                    elided = metrics.elidedText(elided, Qt::ElideRight, width);
            } else {
                elided = metrics.elidedText(rest, Qt::ElideRight, width);
            }
            laid->tail = std::make_unique<QTextLayout>(elided, qfont);
            const qsizetype kept = std::max<qsizetype>(0, elided.size() - 1);
            laid->tail->setFormats(
                formatsOf(*this, line.textStart(), line.textStart() + kept, appearance));
            laid->tail->beginLayout();
            QTextLine only = laid->tail->createLine();
            only.setLineWidth(width);
            only.setPosition(QPointF(0, y));
            laid->tail->endLayout();
            laid->naturalWidth = std::max(laid->naturalWidth, only.naturalTextWidth());
            if (index == 0)
                laid->firstBaseline = y + only.ascent();
            y += only.height();
            break;
        }
        if (index == 0)
            laid->firstBaseline = line.ascent();
        laid->naturalWidth = std::max(laid->naturalWidth, line.naturalTextWidth());
        y += line.height();
        ++laid->bodyLines;
        if (last)
            break;
    }
    laid->body.endLayout();
    laid->height = y;
    m_laid = std::move(laid);
    return *m_laid;
}
