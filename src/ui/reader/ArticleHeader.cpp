/*
 * Builds a reader page's header as a column of meta line, title and a red rule, followed by a
 * replaceable block for rating and digest. show() fills the two labels from ReaderRules and
 * rebuilds the block on each call, leaving it out for a sensitive clip. recolour() re-tints only
 * the two lasting labels, because the block takes its colours when show() builds it again.
 */
#include "ui/reader/ArticleHeader.h"

#include "ui/cards/DigestCard.h"
#include "ui/kit/Stars.h"
#include "ui/kit/Theme.h"
#include "ui/reader/model/ReaderRules.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QtMath>

namespace {

constexpr qreal ruleThickness = 1.5;

// A filled bar in a theme colour, as thick as given even where that is no whole pixel.
class ColorBar : public QWidget
{
public:
    ColorBar(DynamicColor color, qreal thickness)
        : m_color(color)
        , m_thickness(thickness)
    {
        // The height is rounded up, so a 1.5-pixel bar gets a 2-pixel widget; painting fills only
        // the exact thickness, antialiased, and leaves the rest clear.
        setFixedHeight(qCeil(thickness));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(QRectF(0, 0, width(), m_thickness), m_color.resolve(this));
    }

private:
    DynamicColor m_color;
    qreal m_thickness;
};

// The colour is resolved against the given widget at call time, so a later change of appearance
// needs another tint.
void tint(QLabel *text, const DynamicColor &color, const QWidget *from)
{
    QPalette palette = text->palette();
    palette.setColor(QPalette::WindowText, color.resolve(from));
    text->setPalette(palette);
}

QLabel *label(const QFont &font, const DynamicColor &color, QWidget *parent)
{
    auto *text = new QLabel(parent);
    text->setFont(font);
    tint(text, color, parent);
    text->setWordWrap(true);
    // Plain text format shows clip text literally, so markup in it is never rendered.
    text->setTextFormat(Qt::PlainText);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return text;
}

} // namespace

ArticleHeader::ArticleHeader(QWidget *parent)
    : QWidget(parent)
    , m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(10);
    m_meta = label(Theme::Font::meta(), Theme::ink2, this);
    // The meta line stays on one line, unlike the other labels.
    m_meta->setWordWrap(false);
    QFont titleFont = Theme::font(Theme::TextStyle::LargeTitle, Theme::Design::Serif);
    titleFont.setWeight(QFont::DemiBold);
    m_title = label(titleFont, Theme::ink, this);
    // Made without a parent; adding it to the column makes the header its parent.
    m_rule = new ColorBar(Theme::ruleRed, ruleThickness);
    m_column->addWidget(m_meta);
    m_column->addWidget(m_title);
    m_column->addSpacing(4);
    m_column->addWidget(m_rule);
}

void ArticleHeader::show(const Clip &clip, const std::optional<Article> &article)
{
    m_meta->setText(ReaderRules::metaLine(clip, article));
    // An empty meta line is hidden, so the column leaves no gap for it.
    m_meta->setVisible(!m_meta->text().isEmpty());
    m_title->setText(ReaderRules::title(clip, article));
    // The previous rating and digest block is deleted before a new one is built; on the first show
    // the pointer is null and the delete does nothing.
    delete m_extra;
    m_extra = nullptr;
    // A sensitive clip shows no rating or digest at all.
    if (clip.sensitive)
        return;
    m_extra = new QWidget(this);
    auto *extra = new QVBoxLayout(m_extra);
    extra->setContentsMargins(0, 0, 0, 0);
    extra->setSpacing(10);
    m_column->addWidget(m_extra);
    addRating(clip);
    addDigest(clip);
    // Shown at once: added to a shown page it would wait for a pass of the event loop, and
    // the page could be drawn meanwhile without it.
    m_extra->show();
}

void ArticleHeader::addRating(const Clip &clip)
{
    // Without a reading value there is no row, so a reason given without a value is never shown.
    if (!clip.readingValue)
        return;
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(new Stars(*clip.readingValue));
    // Without a reason, the stretch keeps the stars at the left.
    if (clip.readingReason) {
        QLabel *reason = label(Theme::Font::meta(), Theme::ink2, this);
        reason->setText(*clip.readingReason);
        row->addWidget(reason, 1);
    } else {
        row->addStretch(1);
    }
    static_cast<QVBoxLayout *>(m_extra->layout())->addLayout(row);
}

void ArticleHeader::addDigest(const Clip &clip)
{
    auto *extra = static_cast<QVBoxLayout *>(m_extra->layout());
    // Key points take precedence: the digest card then carries the summary too, and the plain
    // summary label is not added.
    if (clip.keyPoints && !clip.keyPoints->isEmpty()) {
        extra->addSpacing(8);
        extra->addWidget(new DigestCard(clip.summary, *clip.keyPoints, false, true));
        return;
    }
    // An empty summary string counts as no summary.
    if (clip.summary && !clip.summary->isEmpty()) {
        QLabel *summary =
            label(Theme::font(Theme::TextStyle::Body, Theme::Design::Serif), Theme::ink2, this);
        summary->setText(*clip.summary);
        extra->addSpacing(4);
        extra->addWidget(summary);
    }
}

void ArticleHeader::recolour()
{
    tint(m_meta, Theme::ink2, this);
    tint(m_title, Theme::ink, this);
}

QString ArticleHeader::titleText() const
{
    return m_title->text();
}

QString ArticleHeader::metaText() const
{
    // A hidden meta line reads as empty, matching what show() left visible.
    return m_meta->isHidden() ? QString() : m_meta->text();
}

#include "moc_ArticleHeader.cpp"
