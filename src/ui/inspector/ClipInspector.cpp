/*
 * Builds the detail view of one clip as a vertical column of sections, and rebuilds only the
 * sections whose key changed. parts() describes each section as a key plus a builder. rebuild()
 * compares the keys with the sections already built, rebuilds the ones that differ in place at
 * their column index, and emits rebuilt() when anything changed. A change in the layout key, which
 * covers the clip, its kind and the options, clears everything first. The note field, facts grid
 * and skills block persist across rebuilds. A minute timer, loaded thumbnails and library changes
 * trigger rebuilds, and a sensitive clip's text appears only after an owner check grants it.
 */
#include "ui/inspector/ClipInspector.h"

#include "base/Log.h"
#include "base/TextBounds.h"
#include "platform/PamOwnerCheck.h"
#include "platform/UrlOpener.h"
#include "present/ClipColor.h"
#include "present/ClipDisplay.h"
#include "ui/cards/DigestCard.h"
#include "ui/cards/MarkdownBody.h"
#include "ui/clipkit/ClipThumb.h"
#include "ui/clipkit/KitContext.h"
#include "ui/clipkit/KitImages.h"
#include "ui/clipkit/ShelfTab.h"
#include "ui/inspector/ActionRow.h"
#include "ui/inspector/CodeBlock.h"
#include "ui/inspector/FactsGrid.h"
#include "ui/inspector/InspectorHero.h"
#include "ui/inspector/InspectorText.h"
#include "ui/inspector/KindBlock.h"
#include "ui/inspector/NoteField.h"
#include "ui/inspector/RevealPrompt.h"
#include "ui/inspector/RuleBar.h"
#include "ui/inspector/SecretBlock.h"
#include "ui/inspector/ShelfLine.h"
#include "ui/inspector/ShelfMenuButton.h"
#include "ui/inspector/SymbolTint.h"
#include "ui/inspector/model/InspectorContent.h"
#include "ui/kit/InkLabel.h"
#include "ui/kit/Stars.h"
#include "ui/kit/SymbolName.h"
#include "ui/kit/TextButton.h"
#include "ui/kit/Theme.h"
#include "ui/kit/UnreadDot.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

using Hero = InspectorContent::Hero;
using Block = KindBlock::Block;

namespace {

// This is the interval at which scheduleMinute() rebuilds the view, so text derived from the clock
// stays current.
constexpr std::chrono::minutes redraw{1};

QFont weighted(QFont font, QFont::Weight weight)
{
    font.setWeight(weight);
    return font;
}

// A title may be the clip's own first line.
QFont titleFont(ClipKind kind, bool compact)
{
    // A URL's title uses a serif face. Other kinds use the title text style in demi-bold, one step
    // smaller when compact.
    if (kind == ClipKind::Url)
        return Theme::asTyped(compact ? Theme::font(20, QFont::DemiBold, Theme::Design::Serif)
                                      : Theme::Font::detailTitle());
    return Theme::asTyped(
        weighted(Theme::font(compact ? Theme::TextStyle::Title3 : Theme::TextStyle::Title2),
                 QFont::DemiBold));
}

// Returns the bare container and hands back its margin-free layout through the out-parameter.
QWidget *row(QWidget *parent, int spacing, QHBoxLayout **layout)
{
    auto *widget = new QWidget(parent);
    *layout = new QHBoxLayout(widget);
    (*layout)->setContentsMargins(0, 0, 0, 0);
    (*layout)->setSpacing(spacing);
    return widget;
}

// The user's home folder written as "~", the home the display strings use.
QString tildePath(const QString &path, const QString &home)
{
    if (home.isEmpty())
        return path;
    // Only whole path components match. With home /home/a, /home/a/x becomes ~/x, but /home/ab
    // stays as it is.
    if (path == home || path.startsWith(home + u'/'))
        return u'~' + path.mid(home.size());
    return path;
}

} // namespace

ClipInspector::ClipInspector(const KitContext &kit, QWidget *parent)
    : QWidget(parent)
    , m_kit(kit)
    , m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    // A thumbnail that finishes for the hero's address bumps m_heroPictures. That counter is part
    // of the hero's section key, so the section rebuilds and shows the picture.
    connect(&m_kit.images.thumbnails(), &Thumbnail::loaded, this, [this](const QUrl &file) {
        if (m_clip && InspectorContent::heroAddress(*m_clip) == file) {
            ++m_heroPictures;
            rebuild();
        }
    });
    // Library changes cause rebuilds only when the display context holds a library.
    if (const HeldLibrary *held = m_kit.display.held)
        connect(held, &HeldLibrary::changed, this, &ClipInspector::rebuild);
}

ClipInspector::~ClipInspector()
{
    m_checkContext.reset();
}

void ClipInspector::show(const Clip &clip, const Options &options)
{
    // Only a different clip resets reveal state, code folding and the kept widgets. Showing the
    // same clip again keeps them.
    if (!m_clip || m_clip->id != clip.id)
        reset();
    m_clip = clip;
    m_options = options;
    rebuild();
    scheduleMinute();
}

void ClipInspector::reset()
{
    // Bumping the generation makes finishCheck() ignore any owner-check answer still in flight for
    // the previous clip.
    ++m_generation;
    m_checkContext.reset();
    if (m_prompt)
        m_prompt->dismiss();
    m_checking = false;
    m_revealed = false;
    m_showAllCode = false;
    m_clip.reset();
    m_minute.reset();
    clearContent();
    // The note, facts and skills widgets survive clearContent(), so a different clip deletes them
    // here and they are made afresh.
    delete m_note;
    delete m_facts;
    delete m_skills;
}

void ClipInspector::setOwnerCheck(std::shared_ptr<OwnerCheck> check)
{
    m_ownerCheck = std::move(check);
}

void ClipInspector::setUrlOpener(UrlOpener *opener)
{
    m_opener = opener;
}

void ClipInspector::setSkillsEnvironment(SkillRepoBlock::Environment environment)
{
    m_skillsEnvironment = std::move(environment);
}

void ClipInspector::scheduleMinute()
{
    // Each firing rebuilds and then arms the next one.
    m_minute = m_kit.clock.after(redraw, [this] {
        rebuild();
        scheduleMinute();
    });
}

void ClipInspector::clearContent()
{
    // Empties the column item by item. Kept widgets are only detached; see dropWidget().
    while (QLayoutItem *item = m_column->takeAt(0)) {
        if (QWidget *widget = item->widget())
            dropWidget(widget);
        delete item;
    }
    m_code = nullptr;
    // Forgetting the layout key and the sections makes the next rebuild build every section anew.
    m_layoutKey.reset();
    m_sections.clear();
}

// Out of the column; out of the tree at once and deleted later, as a child may be emitting,
// unless it is one of the widgets kept across updates.
void ClipInspector::dropWidget(QWidget *widget)
{
    m_column->removeWidget(widget);
    if (widget == m_note || widget == m_facts || widget == m_skills)
        return;
    // The code block pointer is forgotten when the block lies inside the dropped widget, so
    // toggleCode() never reaches a deleted block.
    if (m_code && widget->isAncestorOf(m_code))
        m_code = nullptr;
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

void ClipInspector::add(QWidget *widget)
{
    // Builders insert at m_insertAt, which rebuildSection() sets, so a rebuilt section lands where
    // the old one stood. The counter's advance tells how many widgets the builder added.
    m_column->insertWidget(m_insertAt++, widget);
}

ClipInspector::LayoutKey ClipInspector::layoutKey() const
{
    // Any difference in these fields clears the whole column rather than only the changed
    // sections, and it also resets the column spacing.
    return {.clip = m_clip->id,
            .kind = m_clip->kind,
            .secret = InspectorContent::isSecret(*m_clip),
            .compact = m_options.compact,
            .performs = bool(m_options.perform),
            .copyOnly = m_options.copyOnly,
            .edits = m_options.editing.has_value(),
            .detailsOnly = m_options.detailsOnly,
            .onMac = m_options.onMac};
}

// The returned order is the on-screen order, and a section whose key is unchanged is left
// untouched. Builders capture display by reference and run only within the same rebuild. The facts
// part has an empty key, so once built it is never rebuilt; setFacts() refreshes it instead.
QList<ClipInspector::Part> ClipInspector::parts(const ClipDisplay &display)
{
    const Clip &clip = *m_clip;
    const bool editing = m_options.editing.has_value();
    const Part shelfLine{SectionKeys::shelfLine(clip, display, editing),
                         [this, &display] { addShelfLine(display); }};
    const Part note{SectionKeys::note(clip, editing), [this] { addNote(); }};
    // The facts follow the clip in place.
    const Part facts{{}, [this, &display] { addFacts(display); }};
    if (m_options.detailsOnly)
        return {shelfLine, note, facts};

    Thumbnail &thumbnails = m_kit.images.thumbnails();
    // The hero kind depends on whether the thumbnail is already decoded. Asking also starts the
    // decode, and loaded() later bumps the picture counter.
    const Hero hero = InspectorContent::hero(
        clip, [&thumbnails](const QUrl &file) { return thumbnails.load(file).has_value(); });
    // Without a perform callback, or in compact mode, the actions section keeps an empty key and
    // addActions() adds nothing.
    const bool actions = m_options.perform && !m_options.compact;
    return {
        {SectionKeys::hero(clip, hero, m_heroPictures), [this] { addHero(); }},
        shelfLine,
        {SectionKeys::titleBlock(clip, display, m_options.compact),
         [this, &display] { addTitleBlock(display); }},
        {SectionKeys::digest(clip), [this] { addDigest(); }},
        {SectionKeys::headlineAndSummary(clip, display),
         [this, &display] { addHeadlineAndSummary(display); }},
        {actions ? SectionKeys::actions(ActionChoice::of(clip, m_options.onMac))
                 : SectionKeys::Key(),
         [this] { addActions(); }},
        {SectionKeys::kindBlock(clip, display, m_revealed, m_checking),
         [this, &display] { addKindBlock(display); }},
        note,
        facts,
    };
}

void ClipInspector::rebuild()
{
    if (!m_clip) {
        clearContent();
        return;
    }
    // Display strings are recomputed from the current time on every rebuild, and their effect on
    // each section shows through the section keys.
    const ClipDisplay display(*m_clip, m_kit.clock.now(), m_kit.display);
    const LayoutKey layout = layoutKey();
    if (layout != m_layoutKey) {
        clearContent();
        m_layoutKey = layout;
        m_column->setSpacing(m_options.detailsOnly || !m_options.compact ? 14 : 10);
    }
    const QList<Part> wanted = parts(display);
    // The number of parts changes only with detailsOnly, which is in the layout key, so an index
    // always names the same part between rebuilds.
    m_sections.resize(wanted.size());
    bool changed = false;
    int at = 0;
    for (qsizetype index = 0; index < wanted.size(); ++index) {
        Section &section = m_sections[index];
        if (!section.built || section.key != wanted[index].key) {
            rebuildSection(section, wanted[index], at);
            changed = true;
        }
        // at follows the last live widget of each section, so the next rebuilt section inserts
        // after it. A section with no widgets leaves at where it was.
        for (const QPointer<QWidget> &widget : std::as_const(section.widgets)) {
            if (widget)
                at = m_column->indexOf(widget) + 1;
        }
    }
    // The kept facts grid and note field are updated in place on every rebuild, whether or not
    // their sections were rebuilt.
    setFacts(display);
    if (m_note)
        m_note->setStored(m_clip->note.value_or(QString()));
    // A skills block that is no longer placed in the column is deleted, so the next skill clip
    // builds a fresh one.
    if (m_skills && m_column->indexOf(m_skills) < 0)
        delete m_skills;
    if (changed)
        emit rebuilt();
}

void ClipInspector::rebuildSection(Section &section, const Part &part, int at)
{
    // Removing the old widgets first frees the slots from at onward, and the builder's widgets
    // then go there.
    for (const QPointer<QWidget> &widget : std::as_const(section.widgets)) {
        if (widget)
            dropWidget(widget);
    }
    m_insertAt = at;
    part.build();
    section.widgets.clear();
    // The widgets the builder added are exactly the items from at up to the advanced m_insertAt.
    for (int index = at; index < m_insertAt; ++index)
        section.widgets.append(m_column->itemAt(index)->widget());
    section.key = part.key;
    section.built = true;
}

void ClipInspector::addActions()
{
    if (!m_options.perform || m_options.compact)
        return;
    const Clip &clip = *m_clip;
    add(new ActionRow(
        clip, ActionChoice::of(clip, m_options.onMac), m_options.copyOnly,
        [this](const ClipVerb &verb) { perform(verb); }, this));
}

void ClipInspector::addDigest()
{
    if (!InspectorContent::showsDigest(*m_clip))
        return;
    auto *digest =
        new DigestCard(m_clip->summary, *m_clip->keyPoints, m_options.compact, false, this);
    connect(digest, &DocumentWidget::linkActivated, this, &ClipInspector::openLink);
    add(digest);
}

void ClipInspector::openLink(const QUrl &address)
{
    if (!m_opener) {
        qCWarning(Log::ui) << "no opener for a link of scheme" << address.scheme();
        return;
    }
    // mailto, tel and sms links go to the composer. Every other scheme opens as a link.
    const bool composes =
        QStringList{QStringLiteral("mailto"), QStringLiteral("tel"), QStringLiteral("sms")}
            .contains(address.scheme());
    if (composes)
        m_opener->openCompose(address);
    else
        m_opener->openLink(address);
}

void ClipInspector::addHero()
{
    const Clip &clip = *m_clip;
    Thumbnail &thumbnails = m_kit.images.thumbnails();
    // The kind is worked out the same way as in parts(), so the widget matches the key that chose
    // to rebuild it.
    const Hero kind = InspectorContent::hero(
        clip, [&thumbnails](const QUrl &file) { return thumbnails.load(file).has_value(); });
    if (kind == Hero::None)
        return;
    auto *hero = new InspectorHero(kind, m_options.compact, this);
    const QUrl address = InspectorContent::heroAddress(clip);
    switch (kind) {
    case Hero::Image:
    case Hero::LinkPicture:
        hero->setImage(thumbnails.load(address).value_or(QImage()));
        break;
    case Hero::Swatch:
        hero->setColour(*ClipColor::parse(clip.text));
        break;
    case Hero::WebPicture:
        hero->setWebPicture(m_kit.images.remote(), address);
        break;
    case Hero::None:
        break;
    }
    add(hero);
}

void ClipInspector::addShelfLine(const ClipDisplay &display)
{
    const Clip &clip = *m_clip;
    const bool editing = m_options.editing.has_value();
    QHBoxLayout *layout = nullptr;
    switch (ShelfLine::of(clip, display, editing)) {
    case ShelfLine::Case::Nothing:
        return;
    case ShelfLine::Case::Temporary:
        add(InspectorText::labelled(SymbolName("clock"), ShelfLine::temporaryText(),
                                    Theme::font(Theme::TextStyle::Subheadline), Theme::secondary,
                                    this));
        return;
    case ShelfLine::Case::Sorting: {
        QWidget *line = row(this, 8, &layout);
        // Sorting shows the tab with no shelf, in its sorting form.
        layout->addWidget(new ShelfTab(std::nullopt, true, ShelfTab::Style::Mark, line));
        layout->addWidget(InspectorText::plain(
            tr("Sorting"), Theme::font(Theme::TextStyle::Subheadline), Theme::secondary, line));
        layout->addStretch(1);
        add(line);
        return;
    }
    case ShelfLine::Case::Shelf: {
        QWidget *line = row(this, 6, &layout);
        auto *tab = new ShelfTab(clip.shelf(), false, ShelfTab::Style::Mark, line);
        // The text beside the tab already names the shelf, so the tab itself gets an empty
        // accessible name.
        tab->setAccessibleName(QString());
        layout->addWidget(tab);
        layout->addWidget(InspectorText::plain(ShelfLine::onShelf(*clip.shelf()),
                                               weighted(Theme::Font::meta(), QFont::Medium),
                                               Theme::ink, line));
        layout->addStretch(1);
        add(line);
        return;
    }
    case ShelfLine::Case::Menu:
        break;
    }
    QWidget *line = row(this, 10, &layout);
    layout->addWidget(new ShelfMenuButton(
        clip,
        [this](std::optional<Collection> shelf) {
            // Callbacks check editing at click time, because show() may have replaced the options
            // since the widget was built.
            if (m_options.editing)
                m_options.editing->setShelf(shelf);
        },
        line));
    if (ShelfLine::offersRuleUndo(clip)) {
        auto *undo = new TextButton(tr("Undo"), weighted(Theme::Font::meta(), QFont::DemiBold),
                                    Theme::ink, TextButton::Style::Quiet, line);
        undo->setObjectName(QStringLiteral("undoRule"));
        undo->setToolTip(tr("Stop this rule and let Quillmoor decide"));
        connect(undo, &QAbstractButton::clicked, this, [this] {
            if (m_options.editing)
                m_options.editing->undoRule();
        });
        layout->addWidget(undo);
    }
    layout->addStretch(1);
    add(line);
}

void ClipInspector::addTitleBlock(const ClipDisplay &display)
{
    const Clip &clip = *m_clip;
    QHBoxLayout *layout = nullptr;
    switch (InspectorContent::titleBlock(clip, display, m_options.compact)) {
    case InspectorContent::TitleBlock::None:
        return;
    case InspectorContent::TitleBlock::SkillRepository: {
        QWidget *block = row(this, 14, &layout);
        auto *thumb = new ClipThumb(m_kit.images, 56, block);
        thumb->setClip(clip);
        layout->addWidget(thumb, 0, Qt::AlignVCenter);
        auto *column = new QVBoxLayout;
        column->setSpacing(2);
        column->addWidget(new InkLabel(display.titlePrefix.value_or(QString()),
                                       Theme::font(Theme::TextStyle::Title3), Theme::secondary, 1,
                                       block));
        column->addWidget(new InkLabel(display.title,
                                       weighted(Theme::font(Theme::TextStyle::Title), QFont::Bold),
                                       Theme::ink, 2, block));
        layout->addLayout(column, 1);
        add(block);
        return;
    }
    case InspectorContent::TitleBlock::Title:
        break;
    }
    auto *block = new QWidget(this);
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    if (InspectorContent::showsMetaLine(clip, display)) {
        QWidget *meta = row(block, 8, &layout);
        layout->addWidget(
            InspectorText::plain(*display.source, Theme::Font::meta(), Theme::ink2, meta));
        if (clip.readingMinutes) {
            layout->addWidget(
                InspectorText::plain(QStringLiteral("·"), Theme::Font::meta(), Theme::ink2, meta));
            layout->addWidget(InspectorText::plain(tr("%1 min read").arg(*clip.readingMinutes),
                                                   Theme::Font::meta(), Theme::ink2, meta));
        }
        layout->addStretch(1);
        if (InspectorContent::showsUnreadDot(clip))
            layout->addWidget(new UnreadDot(meta));
        column->addWidget(meta);
    }
    const QString prefix = display.titlePrefix.value_or(QString());
    // The prefix is part of the same label text, and only its first prefix.size() characters are
    // coloured ink2.
    auto *title = new InkLabel(prefix + display.title, titleFont(clip.kind, m_options.compact),
                               Theme::ink, InspectorContent::titleLines(m_options.compact), block);
    title->setObjectName(QStringLiteral("title"));
    if (!prefix.isEmpty())
        title->setRunColor(0, prefix.size(), Theme::ink2);
    column->addWidget(title);
    column->addSpacing(6 - column->spacing());
    column->addWidget(new RuleBar(Theme::ruleRed, 1.5, block));
    if (InspectorContent::showsReadingRow(clip)) {
        column->addSpacing(4);
        QWidget *reading = row(block, 10, &layout);
        layout->addWidget(new Stars(*clip.readingValue, reading));
        if (clip.readingReason)
            layout->addWidget(new InkLabel(*clip.readingReason, Theme::Font::meta(), Theme::ink2,
                                           std::nullopt, reading),
                              1);
        else
            layout->addStretch(1);
        column->addWidget(reading);
    }
    add(block);
}

void ClipInspector::addHeadlineAndSummary(const ClipDisplay &display)
{
    const Clip &clip = *m_clip;
    const bool compact = m_options.compact;
    if (InspectorContent::textIsHeadline(clip, display)) {
        const QFont font =
            Theme::asTyped(InspectorContent::headlineIsLong(clip)
                               ? Theme::font(Theme::TextStyle::Body)
                               : weighted(Theme::font(compact ? Theme::TextStyle::Title3
                                                              : Theme::TextStyle::Title2),
                                          QFont::DemiBold));
        // Compact mode shows the derived headline in a label capped at ten lines. The full view
        // shows the whole trimmed text.
        QWidget *headline =
            compact ? new InkLabel(InspectorContent::headline(clip), font, Theme::ink, 10, this)
                    : InspectorText::whole(clip.text.trimmed(), font, Theme::ink, 3, this);
        headline->setObjectName(QStringLiteral("headline"));
        add(headline);
    }
    if (InspectorContent::showsSummaryLine(clip)) {
        QHBoxLayout *layout = nullptr;
        QWidget *line = row(this, 8, &layout);
        auto *sparkle = new QLabel(line);
        // The symbol's side is the caption design size plus one pixel, and it is aligned to the
        // top of the summary text.
        const int side = int(Theme::designSize(Theme::TextStyle::Caption)) + 1;
        SymbolTint::onLabel(sparkle, SymbolName("sparkle"), side, Theme::tertiary);
        sparkle->setAccessibleName(tr("Summary"));
        sparkle->setContentsMargins(0, 3, 0, 0);
        layout->addWidget(sparkle, 0, Qt::AlignTop);
        layout->addWidget(
            new InkLabel(*clip.summary,
                         Theme::font(compact ? Theme::TextStyle::Callout : Theme::TextStyle::Body),
                         Theme::ink, std::nullopt, line),
            1);
        add(line);
    }
}

void ClipInspector::addKindBlock(const ClipDisplay &display)
{
    const Clip &clip = *m_clip;
    const bool compact = m_options.compact;
    switch (KindBlock::of(clip, InspectorContent::textIsHeadline(clip, display))) {
    case Block::None:
        return;
    case Block::SkillRepository:
        // The skills block is made once and kept. Later rebuilds only update its compactness and
        // its repository.
        if (!m_skills) {
            m_skills = m_skillsEnvironment ? new SkillRepoBlock(*m_skillsEnvironment, this)
                                           : new SkillRepoBlock(this);
        }
        m_skills->setCompact(compact);
        m_skills->setRepo(*clip.skillRepo);
        add(m_skills);
        return;
    case Block::Secret: {
        // The text is handed to the block only after a granted check. Until then the block gets
        // none, along with the current checking flag.
        auto *secret = new SecretBlock(
            m_revealed ? std::optional<QString>(clip.text) : std::nullopt, m_checking, this);
        connect(secret, &SecretBlock::revealRequested, this, &ClipInspector::reveal);
        add(secret);
        return;
    }
    case Block::Code:
        addCodeBlock();
        return;
    case Block::Colour:
        addColourRows();
        return;
    case Block::Files: {
        auto *list = new QWidget(this);
        auto *column = new QVBoxLayout(list);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(4);
        for (const QString &path : KindBlock::filePaths(clip.text)) {
            // Paths use the home-relative form and are elided in the middle, so both ends of a
            // long path stay visible.
            auto *line = new InkLabel(tildePath(path, m_kit.display.homeFolder),
                                      Theme::asTyped(Theme::font(Theme::TextStyle::Callout)),
                                      Theme::ink, 1, list);
            line->setElided(Qt::ElideMiddle);
            column->addWidget(line);
        }
        add(list);
        return;
    }
    case Block::Markdown: {
        // Long Markdown in the full view is paged. In compact mode, or for short text, it becomes
        // a body capped by markdownLines().
        if (!compact && InspectorText::isLong(clip.text)) {
            PagedDocument *pages = MarkdownBody::paged(clip.text, false, this);
            connect(pages, &PagedDocument::linkActivated, this, &ClipInspector::openLink);
            add(pages);
            return;
        }
        auto *body = new MarkdownBody(clip.text, KindBlock::markdownLines(compact), false, this);
        connect(body, &DocumentWidget::linkActivated, this, &ClipInspector::openLink);
        add(body);
        return;
    }
    case Block::ImageText: {
        auto *block = new QWidget(this);
        auto *column = new QVBoxLayout(block);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(6);
        column->addWidget(InspectorText::labelled(
            SymbolName("text.viewfinder"), tr("Text in image"),
            weighted(Theme::font(Theme::TextStyle::Subheadline), QFont::DemiBold), Theme::secondary,
            block));
        auto *text = new InkLabel(*KindBlock::recognisedText(clip.text),
                                  Theme::asTyped(Theme::font(Theme::TextStyle::Callout)),
                                  Theme::ink, KindBlock::imageTextLines(compact));
        column->addWidget(InspectorText::inset(text, Theme::ink.withOpacity(0.04), block));
        add(block);
        return;
    }
    case Block::TextBox: {
        const QFont body = Theme::asTyped(Theme::font(Theme::TextStyle::Body));
        // Compact mode shows the text as cut by TextBounds::reach in a label capped at
        // textBoxLines(). The full view shows the whole trimmed text.
        QWidget *text =
            compact ? new InkLabel(TextBounds::reach(QStringView(clip.text).trimmed()).toString(),
                                   body, Theme::ink, KindBlock::textBoxLines(compact))
                    : InspectorText::whole(clip.text.trimmed(), body, Theme::ink, 2, nullptr);
        text->setObjectName(QStringLiteral("textBox"));
        add(InspectorText::inset(text, Theme::ink.withOpacity(0.04), this));
        return;
    }
    }
}

void ClipInspector::addCodeBlock()
{
    const bool compact = m_options.compact;
    auto *block = new QWidget(this);
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    // m_code is kept so toggleCode() can reach the block without a rebuild. dropWidget() clears it
    // when the block goes.
    m_code = new CodeBlock(m_clip->text, compact, block);
    m_code->setShowAll(m_showAllCode);
    column->addWidget(m_code);
    if (CodeLines::foldable(m_code->lines().count(), compact)) {
        auto *fold = new TextButton(CodeLines::foldLabel(m_showAllCode, m_code->lines().count()),
                                    Theme::font(Theme::TextStyle::Callout), Theme::accent,
                                    TextButton::Style::Quiet, block);
        fold->setObjectName(QStringLiteral("fold"));
        // A toggle updates the existing block and the button text in place, without a rebuild.
        // m_showAllCode lasts until a different clip is shown.
        connect(fold, &QAbstractButton::clicked, this, [this, fold] {
            toggleCode();
            fold->setText(CodeLines::foldLabel(m_showAllCode, m_code->lines().count()));
        });
        column->addWidget(fold, 0, Qt::AlignLeading);
    }
    add(block);
}

void ClipInspector::toggleCode()
{
    m_showAllCode = !m_showAllCode;
    if (m_code)
        m_code->setShowAll(m_showAllCode);
}

void ClipInspector::addColourRows()
{
    const ClipColor colour = *ClipColor::parse(m_clip->text);
    auto *block = new QWidget(this);
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const QList<KindBlock::ColourRow> rows = KindBlock::colourRows(colour);
    const QFont callout = Theme::font(Theme::TextStyle::Callout);
    for (qsizetype index = 0; index < rows.size(); ++index) {
        const KindBlock::ColourRow &colourRow = rows[index];
        QHBoxLayout *layout = nullptr;
        QWidget *line = row(block, 8, &layout);
        layout->setContentsMargins(0, 6, 0, 6);
        QLabel *label = InspectorText::plain(colourRow.label, callout, Theme::secondary, line);
        label->setFixedWidth(64);
        layout->addWidget(label);
        layout->addWidget(
            InspectorText::plain(colourRow.value,
                                 Theme::font(Theme::designSize(Theme::TextStyle::Callout),
                                             QFont::Normal, Theme::Design::Monospaced),
                                 Theme::ink, line));
        layout->addStretch(1);
        if (m_options.perform) {
            auto *copy = new QToolButton(line);
            copy->setAutoRaise(true);
            SymbolTint::onButton(copy, SymbolName("doc.on.doc"), 14, Theme::ink2);
            const QString help = tr("Copy %1").arg(colourRow.label);
            copy->setToolTip(help);
            copy->setAccessibleName(help);
            // The row is captured by value, so each copy button keeps its own label and value
            // after the list of rows is gone.
            connect(copy, &QToolButton::clicked, this, [this, colourRow] {
                perform(ClipVerb::copyText(colourRow.label, colourRow.value));
            });
            layout->addWidget(copy);
        }
        column->addWidget(line);
        // Rules sit only between rows, never after the last one.
        if (index + 1 < rows.size())
            column->addWidget(new RuleBar(Theme::quaternary, 1, block));
    }
    add(block);
}

void ClipInspector::addNote()
{
    const Clip &clip = *m_clip;
    const bool secret = InspectorContent::isSecret(clip);
    // When editing a clip that is not secret, the editable field is shown and reused across
    // rebuilds. Otherwise any field is deleted, and a read-only note is shown if the clip has one.
    if (m_options.editing && !secret) {
        if (!m_note)
            m_note = new NoteField(
                clip.note.value_or(QString()),
                [this](const QString &note) {
                    if (m_options.editing)
                        m_options.editing->setNote(note);
                },
                this);
        add(m_note);
        return;
    }
    delete m_note;
    if (!clip.note)
        return;
    const QFont font =
        Theme::font(m_options.compact && !m_options.detailsOnly ? Theme::TextStyle::Callout
                                                                : Theme::TextStyle::Body);
    add(InspectorText::labelled(SymbolName("note.text"), *clip.note, font,
                                m_options.detailsOnly ? Theme::ink : Theme::secondary, this));
}

void ClipInspector::addFacts(const ClipDisplay &display)
{
    if (!m_facts) {
        // The grid is created with the compactness of that moment and then kept until reset(),
        // even across layout-key changes.
        m_facts = new FactsGrid(m_kit.images.appIcons(), m_options.compact, this);
        connect(m_facts, &FactsGrid::typingDone, this, &ClipInspector::typingDone);
    }
    setFacts(display);
    add(m_facts);
}

void ClipInspector::setFacts(const ClipDisplay &display)
{
    if (!m_facts)
        return;
    const Clip &clip = *m_clip;
    const bool editing = m_options.editing.has_value();
    FactsGrid::SaveTags saveTags;
    if (editing) {
        // Tags can be saved only while editing. Otherwise an empty SaveTags is passed.
        saveTags = [this](const std::optional<QStringList> &tags) {
            if (m_options.editing)
                m_options.editing->setTags(tags);
        };
    }
    m_facts->setFacts(InspectorFacts::of(clip, display, m_kit.display.sourceNames, editing), clip,
                      display.sourceBundle, saveTags);
}

// The host's action of the moment: widgets kept across updates still reach it.
void ClipInspector::perform(const ClipVerb &verb)
{
    if (m_options.perform)
        m_options.perform(verb);
}

void ClipInspector::reveal()
{
    // Requests are ignored for a clip that is not sensitive, or while the text is already revealed
    // or a check is running.
    if (!m_clip || !m_clip->sensitive || m_revealed || m_checking)
        return;
    // Uses PamOwnerCheck when no check was set through setOwnerCheck().
    if (!m_ownerCheck)
        m_ownerCheck = std::make_shared<PamOwnerCheck>();
    // Checking is marked and the view rebuilt first, so the secret block already shows the
    // checking state while the prompt opens.
    m_checking = true;
    rebuild();
    if (!m_prompt)
        m_prompt = std::make_unique<RevealPrompt>(this);
    // Open before the system asks, which can take a while to start.
    m_prompt->open(m_ownerCheck->account(), [this] { dropCheck(); });
    startCheck();
}

void ClipInspector::startCheck()
{
    // Each attempt gets its own context object. The clip id and generation are captured with it,
    // so a stale answer can be recognised.
    m_checkContext = std::make_unique<QObject>();
    const QUuid id = m_clip->id;
    const quint64 generation = m_generation;
    m_ownerCheck->check(
        *m_prompt, m_checkContext.get(),
        [this, id, generation](OwnerCheck::Answer answer) { finishCheck(id, generation, answer); });
}

void ClipInspector::dropCheck()
{
    // There is nothing to drop once an answer has already ended the check.
    if (!m_checking)
        return;
    m_checkContext.reset();
    m_checking = false;
    rebuild();
}

void ClipInspector::finishCheck(const QUuid &clipId, quint64 generation, OwnerCheck::Answer answer)
{
    // An answer for a clip no longer shown is dropped.
    if (generation != m_generation || !m_clip || m_clip->id != clipId)
        return;
    // The context is released and deleted later, because this call runs inside the check's own
    // callback.
    m_checkContext.release()->deleteLater();
    // A refused password is asked for again; the text stays masked meanwhile.
    if (answer == OwnerCheck::Answer::Denied && m_prompt->handedPassword()) {
        m_prompt->tryAgain();
        startCheck();
        return;
    }
    m_checking = false;
    m_prompt->dismiss();
    // Only a yes shows the text; a check that could not run keeps it hidden.
    m_revealed = answer == OwnerCheck::Answer::Granted;
    rebuild();
}

#include "moc_ClipInspector.cpp"
