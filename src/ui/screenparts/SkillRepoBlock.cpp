/*
 * Shows one skills repository fetched from the API. The block can hold a statistics line, a
 * warning when some skills are risky, and, outside compact mode, a skill list that can expand.
 * setRepo() on a visible block, or a show event, calls load(), whose asynchronous answer arrives
 * in finish(). A generation counter, bumped by each load, reset and non-spontaneous hide, makes
 * late answers drop out. Any change of detail, compactness, show-all or locale rebuilds the whole
 * content widget from m_detail instead of editing it.
 */
#include "ui/screenparts/SkillRepoBlock.h"

#include "api/APIClient.h"
#include "base/Log.h"
#include "library/ServerAddress.h"
#include "ui/kit/Hairline.h"
#include "ui/kit/InkLabel.h"
#include "ui/kit/RoundedPanel.h"
#include "ui/kit/SymbolView.h"
#include "ui/kit/TextButton.h"
#include "ui/kit/Theme.h"
#include "ui/screenparts/SkillLabel.h"
#include "ui/screenparts/SkillRepoCardText.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QTextDocumentFragment>
#include <QVBoxLayout>

namespace {

QFont repoWeighted(Theme::TextStyle style, QFont::Weight weight)
{
    QFont font = Theme::font(style);
    font.setWeight(weight);
    return font;
}

// A symbol beside the first line of a text in the given font, centred on that line.
QWidget *symbolBeside(const QString &symbol, int side, DynamicColor color, const QFont &font,
                      QWidget *parent)
{
    auto *holder = new QWidget(parent);
    auto *column = new QVBoxLayout(holder);
    // Centres the symbol on the first text line. For a font height of 17 and a side of 15, the top
    // margin is (17 - 15) / 2 = 1. A symbol taller than the line gets 0 rather than a negative
    // margin.
    column->setContentsMargins(0, std::max(0, (QFontMetrics(font).height() - side) / 2), 0, 0);
    column->addWidget(new SymbolView(symbol, side, color, holder));
    // The stretch keeps the symbol at the top when the text beside it wraps and the holder grows
    // taller.
    column->addStretch();
    return holder;
}

// A figure of the statistics line, as wide as its text.
InkLabel *figure(const QString &text, const QFont &font, QWidget *parent)
{
    InkLabel *shown = SkillLabel::make(text, font, Theme::secondary, parent);
    shown->setWordWrap(false);
    // A Maximum width policy keeps each figure at its text width, so the trailing stretch in
    // statistics() takes the spare room.
    shown->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    return shown;
}

} // namespace

SkillRepoBlock::Environment SkillRepoBlock::Environment::standard()
{
    // The base address is read through a function on each load, not once here.
    return {.apiBase = [] { return ServerAddress::configured(); },
            .client = ClientEnvironment::forThisUser()};
}

SkillRepoBlock::SkillRepoBlock(QWidget *parent)
    : SkillRepoBlock(Environment::standard(), parent)
{}

SkillRepoBlock::SkillRepoBlock(Environment environment, QWidget *parent)
    : QWidget(parent)
    , m_environment(std::move(environment))
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    // m_detail starts unset, so this only updates the geometry and the block begins with no
    // content.
    rebuild();
}

void SkillRepoBlock::setRepo(const SkillRepoRef &repo)
{
    if (m_repo == repo)
        return;
    m_repo = repo;
    // While a request is running, the old repository's details are cleared at once.
    if (m_loading)
        setDetail(std::nullopt);
    // A hidden block does not fetch; showEvent loads it once it is shown.
    if (isVisible())
        load();
}

void SkillRepoBlock::setCompact(bool compact)
{
    if (m_compact == compact)
        return;
    m_compact = compact;
    rebuild();
}

void SkillRepoBlock::reset()
{
    ++m_generation;
    m_loading = false;
    m_repo.reset();
    m_showAll = false;
    setDetail(std::nullopt);
}

void SkillRepoBlock::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimised window.
    // Only show() calls reload.
    if (!event->spontaneous())
        load();
}

void SkillRepoBlock::hideEvent(QHideEvent *event)
{
    // Whatever was asked while shown is no longer wanted.
    if (!event->spontaneous()) {
        // Any answer still on its way now fails the generation check in finish().
        ++m_generation;
        m_loading = false;
    }
    QWidget::hideEvent(event);
}

void SkillRepoBlock::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LocaleChange)
        rebuild();
}

void SkillRepoBlock::load()
{
    // Without a repository or a configured base URL nothing is requested, and the current detail
    // stays.
    if (!m_repo)
        return;
    const std::optional<QUrl> base = m_environment.apiBase ? m_environment.apiBase() : std::nullopt;
    if (!base)
        return;
    // This request's number; a later load, reset or hide makes its answer stale.
    const quint64 generation = ++m_generation;
    m_loading = true;
    const APIClient client(*base, m_environment.client);
    // The continuations take this widget as their context, so they run in its thread. With Qt's
    // QFuture context overloads, they are cancelled if the widget is destroyed first.
    client.skillRepo(m_repo->owner, m_repo->repo)
        .then(this,
              [this, generation](const SkillRepoDetail &detail) { finish(generation, detail); })
        .onFailed(this,
                  [this, generation](const std::exception &error) {
                      qCDebug(Log::ui, "skills repository card: %s", error.what());
                      finish(generation, std::nullopt);
                  })
        .onFailed(this, [this, generation] { finish(generation, std::nullopt); });
}

void SkillRepoBlock::finish(quint64 generation, std::optional<SkillRepoDetail> detail)
{
    // A stale answer is ignored and leaves m_loading untouched.
    if (generation != m_generation)
        return;
    m_loading = false;
    setDetail(std::move(detail));
}

void SkillRepoBlock::setDetail(std::optional<SkillRepoDetail> detail)
{
    // Compared before the move. Only a real change rebuilds, but detailChanged is emitted every
    // time.
    const bool changed = detail != m_detail;
    m_detail = std::move(detail);
    if (changed)
        rebuild();
    emit detailChanged();
}

void SkillRepoBlock::toggleShowAll()
{
    m_showAll = !m_showAll;
    rebuild();
}

void SkillRepoBlock::rebuild()
{
    // Hidden at once while the deletion waits for the event loop. rebuild can run from a click on
    // the show-all button, which lives inside this old content.
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
        m_content = nullptr;
    }
    // With no detail the block is empty, and updateGeometry lets the parent shrink it.
    if (!m_detail) {
        updateGeometry();
        return;
    }
    m_content = new QWidget(this);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    if (m_detail->info)
        column->addWidget(statistics(m_content));
    if (m_detail->skills && !m_detail->skills->skills.isEmpty()) {
        const QList<SkillRepoDetail::Skills::Entry> &entries = m_detail->skills->skills;
        // The warning appears only when at least one entry counts as risky, for example 2 of 7.
        if (const qsizetype risky = SkillRepoCardText::riskyCount(entries); risky > 0)
            column->addWidget(warning(risky, entries.size(), m_content));
        // The compact form keeps the statistics and the warning but drops the heading and the
        // list.
        if (!m_compact) {
            column->addWidget(
                SkillLabel::make(tr("Skills in this repo"),
                                 repoWeighted(Theme::TextStyle::Subheadline, QFont::DemiBold),
                                 Theme::secondary, m_content));
            column->addWidget(skillList(entries, m_content));
        }
    }
    m_layout->addWidget(m_content);
    m_content->show();
    updateGeometry();
}

QWidget *SkillRepoBlock::statistics(QWidget *parent) const
{
    const QFont font = Theme::font(Theme::TextStyle::Subheadline);
    auto *line = new QWidget(parent);
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    auto *stars = new QHBoxLayout;
    stars->setSpacing(4);
    // The star's side matches the font's ascent, so it lines up with the figure's letters.
    const int side = QFontMetrics(font).ascent();
    stars->addWidget(
        new SymbolView(QStringLiteral("star.fill"), side, Theme::Platform::yellow, line));
    stars->addWidget(figure(SkillRepoCardText::stars(m_detail->info->stars, locale()), font, line));
    row->addLayout(stars);
    if (m_detail->info->language)
        row->addWidget(figure(*m_detail->info->language, font, line));
    // A skills section with no entries still shows its count here, even though rebuild shows no
    // list for it.
    if (m_detail->skills)
        row->addWidget(
            figure(SkillRepoCardText::skillCount(m_detail->skills->skills.size()), font, line));
    row->addStretch();
    return line;
}

QWidget *SkillRepoBlock::warning(qsizetype risky, qsizetype count, QWidget *parent) const
{
    const QFont font = Theme::font(Theme::TextStyle::Callout);
    auto *panel = new RoundedPanel(Theme::Platform::orange.withOpacity(0.1), 10, parent);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(10);
    row->addWidget(
        symbolBeside(QStringLiteral("terminal"), 15, Theme::Platform::orange, font, panel));
    InkLabel *text = SkillLabel::make(QString(), font, Theme::primary, panel);
    text->setRich(true);
    text->setFullText(SkillRepoCardText::riskWarning(risky, count));
    // The rich warning text is marked up, so its plain text serves as the accessible name.
    text->setAccessibleName(QTextDocumentFragment::fromHtml(text->fullText()).toPlainText());
    row->addWidget(text, 1);
    return panel;
}

QWidget *SkillRepoBlock::skillList(const QList<SkillRepoDetail::Skills::Entry> &entries,
                                   QWidget *parent)
{
    const QFont nameFont = repoWeighted(Theme::TextStyle::Callout, QFont::DemiBold);
    const QFont descriptionFont = Theme::font(Theme::TextStyle::Callout);
    auto *panel = new RoundedPanel(Theme::quaternary.withOpacity(0.35), 10, parent);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // SkillRepoCardText decides how many rows to show, from the entry count and m_showAll.
    const qsizetype visible = SkillRepoCardText::visibleCount(entries.size(), m_showAll);
    for (qsizetype i = 0; i < visible; ++i) {
        // Hairlines go between rows, never above the first, and are indented 34 pixels.
        if (i > 0)
            column->addWidget(new Hairline(34, panel));
        auto *row = new QWidget(panel);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(12, 8, 12, 8);
        line->setSpacing(10);
        line->addWidget(
            symbolBeside(QStringLiteral("sparkle"), 12, Theme::Platform::purple, nameFont, row));
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(SkillLabel::make(entries[i].name, nameFont, Theme::primary, row));
        if (entries[i].description) {
            InkLabel *description =
                SkillLabel::make(*entries[i].description, descriptionFont, Theme::secondary, row);
            // Long descriptions are held to two lines.
            description->setLineLimit(2);
            texts->addWidget(description);
        }
        line->addLayout(texts, 1);
        column->addWidget(row);
    }
    const QString title = SkillRepoCardText::switchTitle(entries.size(), m_showAll);
    // An empty title from switchTitle leaves out both the divider and the button.
    if (!title.isEmpty()) {
        column->addWidget(new Hairline(0, panel));
        auto *holder = new QHBoxLayout;
        holder->setContentsMargins(12, 12, 12, 12);
        auto *button =
            new TextButton(title, descriptionFont, Theme::accent, TextButton::Style::Link, panel);
        // A click flips m_showAll and rebuilds, which replaces this panel through deleteLater.
        connect(button, &TextButton::clicked, this, &SkillRepoBlock::toggleShowAll);
        holder->addWidget(button);
        holder->addStretch();
        column->addLayout(holder);
    }
    return panel;
}

#include "moc_SkillRepoBlock.cpp"
