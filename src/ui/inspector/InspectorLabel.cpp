/*
 * Keeps the given text, a bounded copy of it for layout, and a cache of fits, where each fit is
 * the text actually shown at one width together with the height it takes. measure computes a fit
 * and fit caches it. refit puts the fit for the current width into the QLabel, passing it through
 * marked as rich text when a coloured run is set. Resize, palette and font changes call refit
 * again. Height-for-width and the size hint read the same cache, except that a long text's hint is
 * estimated rather than laid out, and setMiddleElided switches measuring to one line cut in the
 * middle.
 */
#include "ui/inspector/InspectorLabel.h"

#include "ui/inspector/TextBounds.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QTextLayout>

#include <cmath>

namespace {

// Widths smaller than this are not worth wrapping for.
constexpr int narrowest = 40;
// Up to this many UTF-16 units the size hint lays the text out.
constexpr qsizetype exactHint = 2'000;

} // namespace

// The label first shows the whole bounded text; refit swaps in the cut version at the first
// resize, once the widget has a width.
InspectorLabel::InspectorLabel(const QString &text, const QFont &font, DynamicColor color,
                               std::optional<int> lineLimit, QWidget *parent)
    : QLabel(parent)
    , m_full(text)
    , m_bounded(TextBounds::bounded(text))
    , m_color(color)
    , m_lineLimit(lineLimit)
{
    setFont(font);
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignLeading | Qt::AlignTop);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    QPalette colours = palette();
    // The colour is resolved once here; changeEvent resolves it again on each palette change, so
    // it follows the appearance.
    colours.setColor(QPalette::WindowText, m_color.resolve(this));
    setPalette(colours);
    QLabel::setText(m_bounded);
}

void InspectorLabel::setMiddleElided()
{
    m_middleElided = true;
    // Cached fits were measured wrapped, so they are dropped and every width is measured again as
    // a single elided line.
    m_fits.clear();
    setWordWrap(false);
    setToolTip(m_full);
    // An ignored width lets the layout give the label any width, which the elision then fills; the
    // fixed height keeps it one line tall.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    refit();
}

const InspectorLabel::Fit &InspectorLabel::fit(int width) const
{
    auto found = m_fits.find(width);
    if (found == m_fits.end()) {
        // A label resized by hand meets many widths; the last few are the ones asked again.
        if (m_fits.size() >= 8)
            m_fits.clear();
        // Callers must use the returned reference at once, because a later call may clear or grow
        // the hash under it.
        found = m_fits.insert(width, measure(width));
    }
    return *found;
}

InspectorLabel::Fit InspectorLabel::measure(int width) const
{
    const QFontMetricsF metrics(font());
    // The text is cut in the middle to fit the width, and the height is one line of the font.
    if (m_middleElided)
        return {metrics.elidedText(m_bounded, Qt::ElideMiddle, width),
                int(std::ceil(metrics.height()))};
    // QTextLayout breaks lines only at the line separator; the label breaks at line feeds.
    QString measured = m_bounded;
    measured.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(measured, font());
    QTextOption option;
    // A word wider than the line is broken anywhere, so a long token without spaces still wraps.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    qreal height = 0;
    QString shown = m_bounded;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // Lines are never laid narrower than 40 px, so a zero or tiny width still gives a finite
        // line count. Positions in the layout match m_bounded, because the line-feed swap replaces
        // one unit with one unit.
        line.setLineWidth(std::max(width, narrowest));
        ++lines;
        height += line.height();
        if (m_lineLimit && lines == *m_lineLimit) {
            const qsizetype end = line.textStart() + line.textLength();
            if (end < m_bounded.size()) {
                const QString last = m_bounded.mid(line.textStart()).simplified();
                shown = m_bounded.left(line.textStart()) +
                        metrics.elidedText(last, Qt::ElideRight, std::max(width, narrowest));
            }
            // Lines past the limit are never created, so the height counts only the shown lines.
            break;
        }
    }
    layout.endLayout();
    return {shown, int(std::ceil(height))};
}

int InspectorLabel::heightForWidth(int width) const
{
    return fit(width).second;
}

QSize InspectorLabel::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // The natural width is the advance of the first 400 units, plus 1 px. A wrapped label asks for
    // at most 480 px; a middle-elided label asks for its full natural width.
    const int natural = int(std::ceil(metrics.horizontalAdvance(m_bounded.left(400)))) + 1;
    const int width = m_middleElided ? natural : std::min(natural, 480);
    return {width, hintHeight(width)};
}

int InspectorLabel::hintHeight(int width) const
{
    // A short text, or a width already in the cache, gets its real laid-out height.
    if (m_bounded.size() <= exactHint || m_fits.contains(width))
        return heightForWidth(width);
    const QFontMetricsF metrics(font());
    // Example: at a width of 300 and an average character width of 7.5, a line holds 40
    // characters. A 5,000-unit text with 10 line feeds is then estimated at 125 + 10 = 135 lines,
    // capped by any line limit and multiplied by the line spacing.
    const qreal perLine = std::max(1.0, std::floor(width / metrics.averageCharWidth()));
    qreal lines = std::ceil(m_bounded.size() / perLine) + m_bounded.count(u'\n');
    if (m_lineLimit)
        lines = std::min<qreal>(lines, *m_lineLimit);
    return int(std::ceil(lines * metrics.lineSpacing()));
}

QSize InspectorLabel::minimumSizeHint() const
{
    // A width of zero lets any layout shrink the label. A middle-elided label keeps the height of
    // its one-line fit; a wrapped label keeps one line of the font.
    return {0, m_middleElided ? heightForWidth(0) : QFontMetrics(font()).height()};
}

void InspectorLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    // The base class handles the resize first; the label then shows the fit for its new width.
    refit();
}

void InspectorLabel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange) {
        // The palette is set only when the colour differs, because setPalette itself sends a
        // PaletteChange and an equal colour ends that loop.
        const QColor wanted = m_color.resolve(this);
        if (palette().color(QPalette::WindowText) != wanted) {
            QPalette colours = palette();
            colours.setColor(QPalette::WindowText, wanted);
            setPalette(colours);
        }
        // A run's colour is written into the rich text, so the text must be rebuilt to take the
        // new colour.
        if (m_run)
            refit();
    }
    if (event->type() == QEvent::FontChange) {
        // Fits depend on the font's metrics, so every cached width is stale.
        m_fits.clear();
        // A hidden label fits itself when it is shown and sized.
        if (isVisible())
            refit();
    }
    QLabel::changeEvent(event);
}

void InspectorLabel::setRunColor(qsizetype start, qsizetype length, DynamicColor color)
{
    m_run = Run{start, length, color};
    // Rich text makes the run's span colour show. From now on refit passes the shown text through
    // marked.
    setTextFormat(Qt::RichText);
    refit();
}

void InspectorLabel::refit()
{
    const QString &shown = fit(width()).first;
    const QString wanted = m_run ? marked(shown) : shown;
    // The text is set only when it differs, which spares QLabel a relayout on every resize that
    // leaves the shown text the same.
    if (text() != wanted)
        QLabel::setText(wanted);
}

QString InspectorLabel::marked(const QString &shown) const
{
    // A run in the part an ellipsis replaced ends where the shown text ends.
    const qsizetype start = std::min(m_run->start, shown.size());
    // Example: a run over 10..20 on a shown text of 15 units is coloured over 10..15; a run
    // starting at 20 becomes an empty span at the end.
    const qsizetype end = std::min(m_run->start + m_run->length, shown.size());
    const auto html = [](QStringView part) {
        // Escaping keeps the plain text from being read as markup, and the outer pre-wrap span
        // keeps its spaces.
        return part.toString().toHtmlEscaped().replace(u'\n', QStringLiteral("<br>"));
    };
    return QStringLiteral(
               R"(<span style="white-space:pre-wrap">%1<span style="color:%2">%3</span>%4</span>)")
        .arg(html(QStringView(shown).first(start)),
             m_run->color.resolve(this).name(QColor::HexArgb),
             html(QStringView(shown).sliced(start, end - start)),
             html(QStringView(shown).sliced(end)));
}
