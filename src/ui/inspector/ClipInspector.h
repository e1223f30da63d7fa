#pragma once

#include "base/Clock.h"
#include "clips/Clip.h"
#include "library/ClipEditing.h"
#include "platform/OwnerCheck.h"
#include "present/ClipVerb.h"
#include "ui/inspector/SectionKeys.h"
#include "ui/screenparts/SkillRepoBlock.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

struct ClipDisplay;
class CodeBlock;
class FactsGrid;
class NoteField;
class QVBoxLayout;
class RevealPrompt;
class UrlOpener;
struct KitContext;

// One clip in detail: its picture, shelf, title, content, actions, note and facts, in the
// full, compact or details-only layout its host asks for. It reads nothing from the library
// model: edits leave through the host's ClipEditing and actions through perform.
class ClipInspector : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        // The quick panel's small layout: smaller sizes, fewer lines, no actions.
        bool compact = false;
        // Runs an action on the clip; without it no actions are offered.
        std::function<void(const ClipVerb &)> perform;
        // The hosts only put the clip on the clipboard; the action words say so.
        bool copyOnly = true;
        // Without it nothing is editable.
        std::optional<ClipEditing> editing;
        // Only the shelf line, the note and the facts.
        bool detailsOnly = false;
        // The desktop's own actions (install a skills repository, show files).
        bool onMac = true;
    };

    explicit ClipInspector(const KitContext &kit, QWidget *parent = nullptr);
    ~ClipInspector() override;

    using QWidget::show;
    // The same clip again updates the view in place: only the parts whose content changed
    // are built again, the others stay with their selections, scroll positions and open
    // menus, and a revealed secret, the unfolded code and the editors are kept. Another
    // clip, a change of its kind or of the host's setup starts everything afresh.
    void show(const Clip &clip, const Options &options);
    // Shows nothing and forgets everything, a pending owner check included.
    void reset();

    // The check a secret's "Reveal" runs; by default the system's, made when first needed.
    void setOwnerCheck(std::shared_ptr<OwnerCheck> check);
    // Where the links in a clip's text (Markdown, the digest) open; without one they are
    // not opened. The actions go to the host's perform.
    void setUrlOpener(UrlOpener *opener);
    // Where the skills repository card asks the server; by default the configured server.
    void setSkillsEnvironment(SkillRepoBlock::Environment environment);

    const std::optional<Clip> &clip() const { return m_clip; }
    const Options &options() const { return m_options; }
    bool revealed() const { return m_revealed; }
    bool showsAllCode() const { return m_showAllCode; }
    // An owner check is running.
    bool checking() const { return m_checking; }

    // Runs the owner check for the secret shown.
    void reveal();

signals:
    // Some of the content was built again: another clip, or a change of what a part shows.
    void rebuilt();
    // An editor was left with Return: the host may take the keyboard back.
    void typingDone();

private:
    // One part of the column and what it was built from.
    struct Section
    {
        SectionKeys::Key key;
        QList<QPointer<QWidget>> widgets;
        bool built = false;
    };
    // A part as the clip asks for it now: its key and how it is built.
    struct Part
    {
        SectionKeys::Key key;
        std::function<void()> build;
    };

    // What decides which parts there are and their sizes: a change of it builds them all
    // afresh.
    struct LayoutKey
    {
        QUuid clip;
        ClipKind kind = ClipKind::Text;
        bool secret = false;
        bool compact = false;
        bool performs = false;
        bool copyOnly = false;
        bool edits = false;
        bool detailsOnly = false;
        bool onMac = false;
        friend bool operator==(const LayoutKey &, const LayoutKey &) = default;
    };

    void rebuild();
    void clearContent();
    LayoutKey layoutKey() const;
    QList<Part> parts(const ClipDisplay &display);
    // Builds the part again in its place, after the widgets of the parts before it.
    void rebuildSection(Section &section, const Part &part, int at);
    void dropWidget(QWidget *widget);
    void addActions();
    void addDigest();
    void addHero();
    void addShelfLine(const ClipDisplay &display);
    void addTitleBlock(const ClipDisplay &display);
    void addHeadlineAndSummary(const ClipDisplay &display);
    void addKindBlock(const ClipDisplay &display);
    void addCodeBlock();
    void addColourRows();
    void addNote();
    void addFacts(const ClipDisplay &display);
    void setFacts(const ClipDisplay &display);
    void perform(const ClipVerb &verb);
    void add(QWidget *widget);
    void toggleCode();
    // A link in the clip's text, opened through the host's opener.
    void openLink(const QUrl &address);
    void startCheck();
    // The user gave up the check before it answered.
    void dropCheck();
    void finishCheck(const QUuid &clipId, quint64 generation, OwnerCheck::Answer answer);
    void scheduleMinute();

    const KitContext &m_kit;
    std::optional<Clip> m_clip;
    Options m_options;
    bool m_revealed = false;
    bool m_showAllCode = false;
    bool m_checking = false;
    // Bumped by every change of clip, so that a late answer of a check is dropped.
    quint64 m_generation = 0;
    std::shared_ptr<OwnerCheck> m_ownerCheck;
    std::unique_ptr<RevealPrompt> m_prompt;
    std::unique_ptr<QObject> m_checkContext;
    std::optional<SkillRepoBlock::Environment> m_skillsEnvironment;
    UrlOpener *m_opener = nullptr;
    QVBoxLayout *m_column;
    // The layout the parts were built for; none when they must be built afresh.
    std::optional<LayoutKey> m_layoutKey;
    QList<Section> m_sections;
    // Where the part being built places its widgets.
    int m_insertAt = 0;
    // Counts the arrivals of the hero's picture, which draw it again.
    int m_heroPictures = 0;
    // Kept across updates of the same clip.
    QPointer<NoteField> m_note;
    QPointer<FactsGrid> m_facts;
    QPointer<CodeBlock> m_code;
    QPointer<SkillRepoBlock> m_skills;
    std::unique_ptr<Clock::Wait> m_minute;
};
