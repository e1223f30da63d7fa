#include "ui/cards/CardText.h"

#include "clips/TextCut.h"
#include "ui/clipkit/SearchHighlight.h"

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
    for (const CardText::Run &run : block.runs) {
        const qsizetype start = std::max(run.range.start, from);
        const qsizetype end = std::min(run.range.start + run.range.length, to);
        if (start >= end)
            continue;
        QTextCharFormat format;
        format.setForeground(run.colour.resolve(appearance));
        formats.append({int(start - from), int(end - start), format});
    }
    return formats;
}

// The marks behind one laid line whose first unit stands at `offset` in the block: painted
// apart from the layout, so that another search word reuses the shaped text.
void paintMarks(QPainter &painter, const QTextLine &line, qsizetype offset, qsizetype length,
                const QList<TextRange> &marks, QPointF topLeft, const QColor &colour)
{
    const qsizetype lineStart = offset + line.textStart();
    const qsizetype lineEnd = lineStart + std::min<qsizetype>(line.textLength(), length);
    for (const TextRange &mark : marks) {
        const qsizetype start = std::max(mark.start, lineStart);
        const qsizetype end = std::min(mark.start + mark.length, lineEnd);
        if (start >= end)
            continue;
        const qreal from = line.cursorToX(int(start - offset));
        const qreal to = line.cursorToX(int(end - offset));
        painter.fillRect(QRectF(topLeft.x() + std::min(from, to), topLeft.y() + line.y(),
                                std::abs(to - from), line.height()),
                         colour);
    }
}

// What a laid-out block depends on. The colours of runs count only when there are runs.
struct LayoutKey
{
    QString text;
    CardFont font;
    int maxLines;
    qreal lineSpacing;
    QList<CardText::Run> runs;
    qreal width;
    Appearance appearance;

    friend bool operator==(const LayoutKey &, const LayoutKey &) = default;
};

size_t qHash(const LayoutKey &key, size_t seed = 0)
{
    return qHashMulti(qHash(key.font, seed), key.text, key.maxLines, key.width,
                      int(key.appearance));
}

} // namespace

struct CardText::Laid
{
    qreal width = -1;
    // Unknown when the block has no coloured runs: then the layout suits both appearances.
    Appearance appearance = Appearance::Unknown;
    QTextLayout body;
    // The body's lines that are drawn; a cut block's last one is the tail instead.
    int bodyLines = 0;
    std::unique_ptr<QTextLayout> tail;
    qreal height = 0;
    qreal naturalWidth = 0;
    qreal firstBaseline = 0;
    // The tail's first unit in the block, and how many of its units are the block's.
    qsizetype tailStart = 0;
    qsizetype tailLength = 0;
};

namespace {

// Blocks laid out lately, shared by every record that shows the same text the same way: a
// card made anew for another search word, or shown again, shapes nothing. Two generations
// of at most generationSize blocks each; the older is dropped when the newer fills.
class LaidBlocks
{
public:
    static constexpr qsizetype generationSize = 512;

    std::shared_ptr<CardText::Laid> find(const LayoutKey &key)
    {
        if (auto found = m_newer.constFind(key); found != m_newer.cend())
            return *found;
        auto older = m_older.find(key);
        if (older == m_older.end())
            return nullptr;
        std::shared_ptr<CardText::Laid> laid = *older;
        m_older.erase(older);
        keep(key, laid);
        return laid;
    }

    void keep(const LayoutKey &key, std::shared_ptr<CardText::Laid> laid)
    {
        if (m_newer.size() >= generationSize)
            m_older = std::exchange(m_newer, {});
        m_newer.insert(key, std::move(laid));
    }

private:
    QHash<LayoutKey, std::shared_ptr<CardText::Laid>> m_newer;
    QHash<LayoutKey, std::shared_ptr<CardText::Laid>> m_older;
};

LaidBlocks &laidBlocks()
{
    static LaidBlocks blocks;
    return blocks;
}

} // namespace

CardText::CardText(const QString &text, const CardFont &font, const DynamicColor &colour,
                   int maxLines)
    : font(font)
    , colour(colour)
    , maxLines(maxLines)
    , m_text(TextCut::beginning(text, layoutLimit))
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

CardText &CardText::withMaxLines(int lines)
{
    maxLines = lines;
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
    if (!marks.isEmpty()) {
        const QColor marked = Theme::highlight.resolve(appearance);
        for (int i = 0; i < laid.bodyLines; ++i)
            paintMarks(painter, laid.body.lineAt(i), 0, m_text.size(), marks, topLeft, marked);
        if (laid.tail)
            paintMarks(painter, laid.tail->lineAt(0), laid.tailStart, laid.tailLength, marks,
                       topLeft, marked);
    }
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
    // Measuring does not depend on colours, so any block laid out at the width answers it;
    // without runs, neither does drawing.
    const Appearance appearance =
        runs.isEmpty() ? Appearance::Unknown : wanted.value_or(Appearance::Light);
    const auto suits = [&](const Laid &laid) {
        return laid.width == width && (!wanted || laid.appearance == appearance);
    };
    if (m_laid && suits(*m_laid))
        return *m_laid;
    const LayoutKey key{m_text, font, maxLines, lineSpacing, runs, width, appearance};
    if (std::shared_ptr<Laid> shared = laidBlocks().find(key)) {
        m_laid = std::move(shared);
        return *m_laid;
    }
    m_laid = layOut(width, appearance);
    laidBlocks().keep(key, m_laid);
    return *m_laid;
}

std::shared_ptr<CardText::Laid> CardText::layOut(qreal width, Appearance appearance) const
{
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
            laid->tailStart = line.textStart();
            laid->tailLength = kept;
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
    return laid;
}
