/*
 * Builds the fact rows of the inspector as a two-column grid, with a quiet label on the left and a
 * value widget on the right. setFacts matches the new facts to the shown rows by index and
 * rebuilds only the rows that differ. Old widgets go through dropRow, and value makes the new
 * ones. A single TagEditor is created on demand and reused by whichever row shows the topics
 * editor. It is deleted only when no fact asks for it.
 */
#include "ui/inspector/FactsGrid.h"

#include "ui/clipkit/SourceIcon.h"
#include "ui/inspector/TagEditor.h"
#include "ui/kit/InkLabel.h"
#include "ui/kit/ReadingStars.h"
#include "ui/kit/Theme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QtMath>

#include <algorithm>

using Fact = InspectorFacts::Fact;

namespace {

constexpr int topicLines = 2;
constexpr qreal factIconSide = 14;

// The reading value as star symbols in a line of text: orange up to it, faded after it.
class WorthStars : public QWidget
{
public:
    WorthStars(int value, qreal lineHeight, QWidget *parent)
        : QWidget(parent)
        , m_value(value)
        , m_lineHeight(lineHeight)
    {
        // The size is rounded up, so the stars are never clipped. The stars are painted from the
        // origin at the given line height.
        setFixedSize(qCeil(ReadingStars::width(lineHeight)), qCeil(lineHeight));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        ReadingStars::paint(painter, {}, m_lineHeight, m_value, appearanceOf(palette()));
    }

private:
    int m_value;
    qreal m_lineHeight;
};

} // namespace

FactsGrid::FactsGrid(AppIconCache &icons, bool compact, QWidget *parent)
    : QWidget(parent)
    , m_icons(icons)
    , m_compact(compact)
    , m_font(Theme::font(compact ? Theme::TextStyle::Callout : Theme::TextStyle::Subheadline))
    , m_grid(new QGridLayout(this))
{
    m_grid->setContentsMargins(0, 2, 0, 0);
    m_grid->setHorizontalSpacing(14);
    m_grid->setVerticalSpacing(7);
    m_grid->setColumnStretch(1, 1);
}

void FactsGrid::setFacts(const QList<Fact> &facts, const Clip &clip,
                         const std::optional<QString> &sourceBundle, const SaveTags &saveTags)
{
    // The editor that already exists takes the new topics before any row is touched, so text the
    // user is typing in it stays put.
    if (m_tags)
        m_tags->setTags(clip.displayTags());
    for (int at = 0; at < facts.size(); ++at) {
        // Only the source's row shows its icon.
        const std::optional<QString> bundle =
            facts[at].type == Fact::Type::From ? sourceBundle : std::nullopt;
        if (at == m_rows.size()) {
            m_rows.append(addRow(at, facts[at], clip, bundle, saveTags));
            continue;
        }
        // A row with an equal fact and the same icon source is left alone, so its widgets, and any
        // selection in them, survive the update.
        if (m_rows[at].fact == facts[at] && m_rows[at].bundle == bundle)
            continue;
        dropRow(m_rows[at]);
        m_rows[at] = addRow(at, facts[at], clip, bundle, saveTags);
    }
    // A shorter list drops the rows past its end, starting from the last one.
    while (m_rows.size() > facts.size())
        dropRow(m_rows.takeLast());
    const bool keepsEditor = std::any_of(facts.begin(), facts.end(), [](const Fact &fact) {
        return fact.type == Fact::Type::TopicsEditor;
    });
    // dropRow never deletes the editor. It is deleted here instead, once no fact needs it, and the
    // QPointer then reads null.
    if (m_tags && !keepsEditor)
        delete m_tags;
}

FactsGrid::Row FactsGrid::addRow(int at, const Fact &fact, const Clip &clip,
                                 const std::optional<QString> &bundle, const SaveTags &saveTags)
{
    auto *label = new InkLabel(fact.label, m_font, Theme::secondary, 1, this);
    label->setWordWrap(false);
    // value must run first, because for the topics editor it may create m_tags, which the next
    // lines read.
    QWidget *shown = value(fact, clip, bundle, saveTags);
    if (fact.type == Fact::Type::TopicsEditor) {
        // Level with the middle of the chips' first line, which is taller than the label.
        const int drop = (m_tags->lineHeight() - label->sizeHint().height()) / 2;
        label->setContentsMargins(0, std::max(0, drop), 0, 0);
    }
    m_grid->addWidget(label, at, 0, Qt::AlignLeading | Qt::AlignTop);
    m_grid->addWidget(shown, at, 1, Qt::AlignTop);
    return {fact, bundle, label, shown};
}

// Out of the tree at once; deleted later, as a child may be emitting. The topics editor stays
// for the row that shows it next.
void FactsGrid::dropRow(const Row &row)
{
    for (QWidget *widget : {row.label.data(), row.value.data()}) {
        // Either widget may already be gone, and the QPointer then reads null.
        if (!widget)
            continue;
        m_grid->removeWidget(widget);
        // The editor is only taken out of the grid, so the row that shows it next can put it back.
        if (widget == m_tags)
            continue;
        widget->hide();
        widget->setParent(nullptr);
        widget->deleteLater();
    }
}

// The stars, then two blanks' room, then the reason, which wraps beside them.
QWidget *FactsGrid::worth(const Fact &fact)
{
    auto *worth = new QWidget(this);
    worth->setObjectName(QStringLiteral("worth"));
    worth->setAccessibleName(fact.accessibleName);
    auto *row = new QHBoxLayout(worth);
    row->setContentsMargins(0, 0, 0, 0);
    // The gap equals the width of two spaces in the grid's font.
    row->setSpacing(QFontMetrics(m_font).horizontalAdvance(QStringLiteral("  ")));
    // The stars are one line of text high, so they line up with the first line of the reason.
    row->addWidget(new WorthStars(fact.rating, QFontMetricsF(m_font).height(), worth), 0,
                   Qt::AlignTop);
    if (!fact.reason.isEmpty())
        row->addWidget(new InkLabel(fact.reason, m_font, Theme::secondary, std::nullopt, worth), 1);
    else
        row->addStretch(1);
    return worth;
}

QWidget *FactsGrid::value(const Fact &fact, const Clip &clip,
                          const std::optional<QString> &sourceBundle, const SaveTags &saveTags)
{
    switch (fact.type) {
    case Fact::Type::TopicsEditor:
        // The editor is created and connected only once, so each Return emits typingDone a single
        // time.
        if (!m_tags) {
            m_tags = new TagEditor(clip.displayTags(), saveTags, this);
            connect(m_tags, &TagEditor::typingDone, this, &FactsGrid::typingDone);
        }
        m_tags->show();
        return m_tags;
    case Fact::Type::Topics:
        return new InkLabel(fact.value, m_font, Theme::ink, topicLines, this);
    case Fact::Type::Worth:
        return worth(fact);
    case Fact::Type::Parameters: {
        // The monospaced font uses the same text style's design size as the rest of the grid.
        QFont code = Theme::font(Theme::designSize(m_compact ? Theme::TextStyle::Callout
                                                             : Theme::TextStyle::Subheadline),
                                 QFont::Normal, Theme::Design::Monospaced);
        return new InkLabel(fact.value, code, Theme::ink, std::nullopt, this);
    }
    case Fact::Type::From: {
        auto *from = new QWidget(this);
        auto *row = new QHBoxLayout(from);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(5);
        auto *icon = new SourceIcon(m_icons, factIconSide, from);
        icon->setBundle(sourceBundle);
        // The icon is hidden when the bundle has none, so the name starts at the leading edge.
        icon->setVisible(icon->hasIcon());
        row->addWidget(icon);
        row->addWidget(new InkLabel(fact.value, m_font, Theme::ink, 1, from), 1);
        return from;
    }
    case Fact::Type::Link: {
        auto *link = new InkLabel(fact.value, m_font, Theme::ink, 1, this);
        // The link is kept to one line and shortened in the middle, so both its host and its end
        // stay visible.
        link->setElided(Qt::ElideMiddle);
        return link;
    }
    case Fact::Type::Copied:
    case Fact::Type::Expires:
    case Fact::Type::Stays:
        // These types fall through to a plain label with no line count.
        break;
    }
    return new InkLabel(fact.value, m_font, Theme::ink, std::nullopt, this);
}

#include "moc_FactsGrid.cpp"
