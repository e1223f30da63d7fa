#include "ui/kit/InkLabel.h"

#include "base/TextBounds.h"
#include "ui/kit/LineLimit.h"
#include "ui/kit/ScrollKeys.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QKeyEvent>

#include <cmath>

namespace {

// Up to this many UTF-16 units the size hint lays the text out.
constexpr qsizetype exactHint = 2'000;
// The widest a wrapping label asks to be.
constexpr int widestHint = 480;

} // namespace

InkLabel::InkLabel(const QString &text, const QFont &font, DynamicColor color,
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
    applyColor();
    QLabel::setText(m_bounded);
}

void InkLabel::setFullText(const QString &text)
{
    if (text == m_full)
        return;
    m_full = text;
    m_bounded = TextBounds::bounded(text);
    m_fits.clear();
    setAccessibleName(m_rich ? QString() : text);
    setToolTip(m_lineLimit || m_elided ? text : QString());
    refit();
    updateGeometry();
}

void InkLabel::setLineLimit(std::optional<int> lines)
{
    m_lineLimit = lines && *lines > 0 ? lines : std::nullopt;
    m_fits.clear();
    refit();
    updateGeometry();
}

void InkLabel::setRich(bool rich)
{
    m_rich = rich;
    setTextFormat(rich ? Qt::RichText : Qt::PlainText);
    m_fits.clear();
    refit();
    updateGeometry();
}

void InkLabel::setElided(Qt::TextElideMode mode)
{
    m_elided = mode;
    m_fits.clear();
    setWordWrap(false);
    setToolTip(m_full);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    refit();
}

const InkLabel::Fit &InkLabel::fit(int width) const
{
    // A label told not to wrap after its text was measured measures again.
    const std::pair<int, bool> key{width, wordWrap()};
    auto found = m_fits.find(key);
    if (found == m_fits.end()) {
        // A label resized by hand meets many widths; the last few are the ones asked again.
        if (m_fits.size() >= 8)
            m_fits.clear();
        found = m_fits.insert(key, measure(width));
    }
    return *found;
}

InkLabel::Fit InkLabel::measure(int width) const
{
    const QMargins margins = contentsMargins();
    const int inner = std::max(0, width - margins.left() - margins.right());
    const int frame = margins.top() + margins.bottom();
    const QFontMetricsF metrics(font());
    if (m_elided)
        return {metrics.elidedText(m_bounded, *m_elided, inner),
                int(std::ceil(metrics.height())) + frame};
    if (uncut())
        return {m_bounded, int(std::ceil(metrics.size(0, m_bounded).height())) + frame};
    LineLimit::Fit wrapped = LineLimit::fit(m_bounded, font(), inner, m_lineLimit);
    return {std::move(wrapped.shown), wrapped.height + frame};
}

int InkLabel::heightForWidth(int width) const
{
    // Rich text shows whole, laid out as the label lays it out.
    if (m_rich)
        return wordWrap() ? QLabel::heightForWidth(width) : QLabel::sizeHint().height();
    return fit(width).second;
}

int InkLabel::naturalWidth() const
{
    const QMargins margins = contentsMargins();
    return int(std::ceil(QFontMetricsF(font()).horizontalAdvance(m_bounded.left(400)))) + 1 +
           margins.left() + margins.right();
}

QSize InkLabel::sizeHint() const
{
    if (m_rich) {
        const int width = QLabel::sizeHint().width();
        return {width, heightForWidth(width)};
    }
    const int natural = naturalWidth();
    const int width = m_elided || uncut() ? natural : std::min(natural, widestHint);
    return {width, hintHeight(width)};
}

int InkLabel::hintHeight(int width) const
{
    if (m_bounded.size() <= exactHint || m_fits.contains({width, wordWrap()}))
        return heightForWidth(width);
    const QFontMetricsF metrics(font());
    const qreal perLine = std::max(1.0, std::floor(width / metrics.averageCharWidth()));
    qreal lines = std::ceil(m_bounded.size() / perLine) + m_bounded.count(u'\n');
    if (m_lineLimit)
        lines = std::min<qreal>(lines, *m_lineLimit);
    const QMargins margins = contentsMargins();
    return int(std::ceil(lines * metrics.lineSpacing())) + margins.top() + margins.bottom();
}

QSize InkLabel::minimumSizeHint() const
{
    if (uncut())
        return sizeHint();
    if (m_elided)
        return {0, heightForWidth(0)};
    const QMargins margins = contentsMargins();
    return {0, QFontMetrics(font()).height() + margins.top() + margins.bottom()};
}

void InkLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    refit();
}

// A text taller than what scrolls it has its ends there: Home and End, with or without Ctrl,
// go on to the scroll area instead of moving a caret out of view.
void InkLabel::keyPressEvent(QKeyEvent *event)
{
    if (ScrollKeys::toEnds(*event)) {
        event->ignore();
        return;
    }
    QLabel::keyPressEvent(event);
}

void InkLabel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange) {
        applyColor();
        if (m_run)
            refit();
    }
    // The fits count the margins in: margins set after a first measure measure anew.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ContentsRectChange) {
        m_fits.clear();
        // A hidden label fits itself when it is shown and sized.
        if (isVisible())
            refit();
    }
    QLabel::changeEvent(event);
}

void InkLabel::applyColor()
{
    const QColor wanted = m_color.resolve(this);
    if (palette().color(QPalette::WindowText) == wanted &&
        palette().color(QPalette::Text) == wanted)
        return;
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, wanted);
    colours.setColor(QPalette::Text, wanted);
    setPalette(colours);
}

void InkLabel::setRunColor(qsizetype start, qsizetype length, DynamicColor color)
{
    m_run = Run{start, length, color};
    setTextFormat(Qt::RichText);
    refit();
}

void InkLabel::refit()
{
    if (m_rich) {
        if (text() != m_full)
            QLabel::setText(m_full);
        return;
    }
    const QString &shown = fit(width()).first;
    const QString wanted = m_run ? marked(shown) : shown;
    if (text() != wanted)
        QLabel::setText(wanted);
}

QString InkLabel::marked(const QString &shown) const
{
    // A run in the part an ellipsis replaced ends where the shown text ends.
    const qsizetype start = std::min(m_run->start, shown.size());
    const qsizetype end = std::min(m_run->start + m_run->length, shown.size());
    const auto html = [](QStringView part) {
        return part.toString().toHtmlEscaped().replace(u'\n', QStringLiteral("<br>"));
    };
    return QStringLiteral(
               R"(<span style="white-space:pre-wrap">%1<span style="color:%2">%3</span>%4</span>)")
        .arg(html(QStringView(shown).first(start)),
             m_run->color.resolve(this).name(QColor::HexArgb),
             html(QStringView(shown).sliced(start, end - start)),
             html(QStringView(shown).sliced(end)));
}

#include "moc_InkLabel.cpp"
