/*
 * A modal sheet that shows one repository's install model, lets the user pick skills and tools,
 * and runs the install. The constructor builds the fixed parts once and connects the model's
 * signals: detail changes rebuild the skill list, tool changes rebuild the tool grid, selection
 * changes re-tick the boxes, and status, busy, error and phase changes go to showState, which sets
 * visibility, progress and buttons. The model starts loading on the first show, not at
 * construction. Each rebuild ends in fitHeight, which sizes the skill list and then fixes the
 * sheet's height. Done, Escape and the window's close all end with the model's completeness as the
 * result, and nothing closes while the model is busy.
 */
#include "ui/skills/SkillInstallView.h"

#include "ui/kit/ActionButton.h"
#include "ui/kit/InkLabel.h"
#include "ui/kit/SlimScrollBar.h"
#include "ui/kit/Spinner.h"
#include "ui/kit/SymbolView.h"
#include "ui/kit/Theme.h"
#include "ui/kit/TintedLabel.h"
#include "ui/screenparts/SkillLabel.h"
#include "ui/skills/RiskTag.h"
#include "ui/skills/model/InstallText.h"
#include "ui/skills/model/SkillInstallModel.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QProgressBar>
#include <QScrollArea>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QFont weighted(Theme::TextStyle style, QFont::Weight weight)
{
    // A theme font with only its weight changed.
    QFont font = Theme::font(style);
    font.setWeight(weight);
    return font;
}

// A symbol and a text in one colour: the outcome of a run.
QWidget *outcomeRow(const QString &symbol, DynamicColor color, InkLabel **text, QWidget *parent)
{
    const QFont font = Theme::font(Theme::TextStyle::Callout);
    auto *row = new QWidget(parent);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    // The symbol is one text line high and aligned to the top, so it stays beside the first line
    // when the text wraps.
    line->addWidget(new SymbolView(symbol, QFontMetrics(font).height(), color, row), 0,
                    Qt::AlignTop);
    *text = SkillLabel::make(QString(), font, color, row);
    line->addWidget(*text, 1);
    return row;
}

// The words between backticks in the code face, the backticks dropped.
QString withCode(const QString &text)
{
    // Only the family of the theme's monospaced font is used; the span keeps the label's own size.
    const QString family = Theme::font(11, QFont::Normal, Theme::Design::Monospaced).family();
    // Splitting on backticks puts the quoted words at odd indexes: "a `b` c" gives ["a ", "b", "
    // c"], and only "b" is wrapped in the code span.
    const QStringList pieces = text.split(QLatin1Char('`'));
    QString rich;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        // Each piece is HTML-escaped before it is joined, so a '<' or '&' in the text cannot
        // become markup in the rich label.
        const QString piece = pieces[i].toHtmlEscaped();
        rich +=
            i % 2 == 1
                ? QStringLiteral("<span style=\"font-family:'%1'\">%2</span>").arg(family, piece)
                : piece;
    }
    return rich;
}

} // namespace

SkillInstallView::SkillInstallView(std::shared_ptr<SkillInstallModel> model, QWidget *parent)
    : QDialog(parent)
    , m_model(std::move(model))
{
    setWindowModality(Qt::WindowModal);
    setWindowTitle(m_model->repo().id());
    setFixedWidth(sheetWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);
    column->addWidget(titleRow());
    m_description =
        SkillLabel::make(QString(), Theme::font(Theme::TextStyle::Body), Theme::secondary, this);
    column->addWidget(m_description);
    m_loadError = SkillLabel::make(QString(), Theme::font(Theme::TextStyle::Body),
                                   Theme::Platform::red, this);
    column->addWidget(m_loadError);
    column->addWidget(skillsArea());
    column->addWidget(toolsArea());
    column->addWidget(progressArea());
    column->addWidget(bottomRow());

    // The model is owned through m_model's shared pointer; the raw pointer only names the sender
    // for the connections.
    SkillInstallModel *shown = m_model.get();
    connect(shown, &SkillInstallModel::detailChanged, this, &SkillInstallView::showDetail);
    connect(shown, &SkillInstallModel::toolsChanged, this, &SkillInstallView::showTools);
    connect(shown, &SkillInstallModel::selectedToolsChanged, this, &SkillInstallView::showChoice);
    connect(shown, &SkillInstallModel::selectedSkillsChanged, this, &SkillInstallView::showChoice);
    // The four state signals share one slot, because showState reads all of that state again.
    for (auto changed : {&SkillInstallModel::statusChanged, &SkillInstallModel::busyChanged,
                         &SkillInstallModel::loadErrorChanged, &SkillInstallModel::phaseChanged})
        connect(shown, changed, this, &SkillInstallView::showState);
    // Fills the sheet from what the model holds now; later changes come through the signals
    // connected above.
    showDetail();
    showTools();
}

SkillInstallView::~SkillInstallView() = default;

QWidget *SkillInstallView::titleRow()
{
    const QFont title = weighted(Theme::TextStyle::Title3, QFont::Bold);
    const QFont secondary = Theme::font(Theme::TextStyle::Body);
    auto *row = new QWidget(this);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    line->addWidget(new SymbolView(QStringLiteral("sparkles"), QFontMetrics(title).ascent(),
                                   Theme::primary, row));
    InkLabel *name = SkillLabel::make(QString(), title, Theme::primary, row);
    name->setWordWrap(false);
    // The full owner/repo name is shown on a single unwrapped line.
    name->setFullText(m_model->repo().owner + u'/' + m_model->repo().repo);
    line->addWidget(name, 1);
    m_stars = new QWidget(row);
    auto *stars = new QHBoxLayout(m_stars);
    stars->setContentsMargins(0, 0, 0, 0);
    stars->setSpacing(4);
    stars->addWidget(new SymbolView(QStringLiteral("star"), QFontMetrics(secondary).ascent(),
                                    Theme::secondary, m_stars));
    m_starCount = SkillLabel::make(QString(), secondary, Theme::secondary, m_stars);
    m_starCount->setWordWrap(false);
    // A fixed width keeps the star count from being squeezed by the name's stretch.
    m_starCount->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    stars->addWidget(m_starCount);
    line->addWidget(m_stars);
    return row;
}

QWidget *SkillInstallView::skillsArea()
{
    auto *area = new QWidget(this);
    auto *column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);
    m_skillsGroup = new QGroupBox(tr("Skills in this repository"), area);
    auto *groupColumn = new QVBoxLayout(m_skillsGroup);
    auto *scroll = new QScrollArea(m_skillsGroup);
    // Kept so fitSkillList can size the scroll area once the skills arrive.
    m_skillsScroll = scroll;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // With no horizontal bar and a resizable widget, the list always follows the viewport's width,
    // so descriptions wrap rather than scroll sideways.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SlimScrollBar::follow(scroll);
    scroll->viewport()->setAutoFillBackground(false);
    auto *list = new QWidget(scroll);
    m_skillsColumn = new QVBoxLayout(list);
    m_skillsColumn->setContentsMargins(0, 0, 0, 0);
    m_skillsColumn->setSpacing(8);
    // The trailing stretch must stay last: showSkills inserts each item just before it, at count()
    // − 1.
    m_skillsColumn->addStretch();
    scroll->setWidget(list);
    // setWidget fills the list with the window's ground; the group's shows through instead.
    list->setAutoFillBackground(false);
    groupColumn->addWidget(scroll);
    column->addWidget(m_skillsGroup);
    // The spinner shows while there are neither skills nor a load error; showState switches it.
    m_loading = new QWidget(area);
    auto *centred = new QHBoxLayout(m_loading);
    centred->setContentsMargins(0, 8, 0, 8);
    centred->addStretch();
    centred->addWidget(new Spinner(20, m_loading));
    centred->addStretch();
    column->addWidget(m_loading);
    return area;
}

QWidget *SkillInstallView::toolsArea()
{
    m_toolsGroup = new QGroupBox(tr("Install for"), this);
    auto *column = new QVBoxLayout(m_toolsGroup);
    // The grid starts empty; showTools fills it and clears it again.
    m_toolsGrid = new QGridLayout;
    m_toolsGrid->setHorizontalSpacing(12);
    m_toolsGrid->setVerticalSpacing(6);
    column->addLayout(m_toolsGrid);
    m_noTools = SkillLabel::make(QString(), Theme::font(Theme::TextStyle::Caption),
                                 Theme::secondary, m_toolsGroup);
    m_noTools->setFullText(tr("No AI coding tools found on this Mac. The skill will still be "
                              "saved to ~/.agents/skills."));
    column->addWidget(m_noTools);
    return m_toolsGroup;
}

QWidget *SkillInstallView::progressArea()
{
    auto *area = new QWidget(this);
    auto *column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);
    m_progress = new QWidget(area);
    auto *bar = new QVBoxLayout(m_progress);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(6);
    m_bar = new QProgressBar(m_progress);
    m_bar->setTextVisible(false);
    m_bar->setMaximumHeight(6);
    bar->addWidget(m_bar);
    m_progressText = new TintedLabel(QString(), Theme::font(Theme::TextStyle::Callout),
                                     Theme::secondary, TintedLabel::Sizing::Line, m_progress);
    m_progressText->setEqualDigits(true);
    bar->addWidget(m_progressText);
    column->addWidget(m_progress);
    // outcomeRow hands its text label back through the pointer, so showState can set m_doneText
    // later.
    m_doneRow = outcomeRow(QStringLiteral("checkmark.circle.fill"), Theme::Platform::green,
                           &m_doneText, area);
    column->addWidget(m_doneRow);
    m_failedRow = outcomeRow(QStringLiteral("exclamationmark.triangle.fill"), Theme::Platform::red,
                             &m_failedText, area);
    column->addWidget(m_failedRow);
    return area;
}

QWidget *SkillInstallView::bottomRow()
{
    auto *row = new QWidget(this);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    InkLabel *note =
        SkillLabel::make(QString(), Theme::font(Theme::TextStyle::Caption), Theme::secondary, row);
    // setRich is called before setFullText so the code span renders, no line cut applies, and the
    // accessible name is not filled with markup.
    note->setRich(true);
    note->setFullText(withCode(tr("Same layout as `npx skills` — manage them with either.")));
    line->addWidget(note, 1);
    m_close = new ActionButton(tr("Close"), ActionButton::Style::Standard, row);
    // The click goes to this class's reject, which ends by the install's outcome rather than
    // always as rejected.
    connect(m_close, &ActionButton::clicked, this, &SkillInstallView::reject);
    line->addWidget(m_close);
    m_install = new ActionButton(tr("Install"), ActionButton::Style::Ink, row);
    // Install only asks the model to start; busy state and button changes come back through
    // showState.
    connect(m_install, &ActionButton::clicked, this, [this] { m_model->install(); });
    line->addWidget(m_install);
    // Done is built along with the others; showState shows either Done or both Close and Install.
    m_done = new ActionButton(tr("Done"), ActionButton::Style::Ink, row);
    connect(m_done, &ActionButton::clicked, this, &SkillInstallView::finish);
    line->addWidget(m_done);
    return row;
}

void SkillInstallView::showDetail()
{
    const std::optional<SkillRepoDetail> &detail = m_model->detail();
    // The star count shows only for one star or more; zero stars, or no info, hides the whole star
    // group.
    const bool stars = detail && detail->info && detail->info->stars >= 1;
    m_stars->setVisible(stars);
    if (stars)
        m_starCount->setFullText(QString::number(detail->info->stars));
    const bool described = detail && detail->info && detail->info->description;
    m_description->setVisible(described);
    if (described)
        m_description->setFullText(*detail->info->description);
    // Skills are rebuilt before showState runs, because showState decides from the same detail
    // whether the skill group or the spinner shows.
    showSkills();
    showState();
}

void SkillInstallView::showSkills()
{
    // A toggle's parent is its whole item (check box, risk tags and description), so deleting the
    // parent removes the entire row; deleteLater defers that to the event loop.
    for (QCheckBox *toggle : std::as_const(m_skillToggles))
        toggle->parentWidget()->deleteLater();
    m_skillToggles.clear();
    const std::optional<SkillRepoDetail> &detail = m_model->detail();
    // With no detail or no skills yet the list stays empty, and showState shows the spinner or the
    // error instead.
    if (!detail || !detail->skills)
        return;
    QWidget *list = m_skillsColumn->parentWidget();
    const QFont name = weighted(Theme::TextStyle::Body, QFont::Bold);
    const QFont caption = Theme::font(Theme::TextStyle::Caption);
    for (const SkillRepoDetail::Skills::Entry &entry : detail->skills->skills) {
        auto *item = new QWidget(list);
        auto *column = new QVBoxLayout(item);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        auto *line = new QHBoxLayout;
        line->setSpacing(6);
        auto *toggle = new QCheckBox(entry.name, item);
        toggle->setFont(name);
        // Each box starts from the model's selection, which stays the source of truth.
        toggle->setChecked(m_model->selectedSkills().contains(entry.name));
        connect(toggle, &QCheckBox::toggled, this,
                [this, skill = entry.name](bool on) { m_model->setSkillSelected(skill, on); });
        line->addWidget(toggle);
        for (const QString &risk : entry.risks)
            line->addWidget(new RiskTag(InstallText::riskLabel(risk), item));
        line->addStretch();
        column->addLayout(line);
        if (entry.description) {
            InkLabel *description = SkillLabel::make(QString(), caption, Theme::secondary, item);
            description->setLineLimit(2);
            description->setFullText(*entry.description);
            // Indented by the check indicator's width plus its label spacing, so the description
            // lines up under the skill name and not under the box.
            description->setContentsMargins(
                toggle->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, toggle) +
                    toggle->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, toggle),
                0, 0, 0);
            column->addWidget(description);
        }
        // Inserted just before the trailing stretch, so the items stay packed at the top in model
        // order.
        m_skillsColumn->insertWidget(m_skillsColumn->count() - 1, item);
        m_skillToggles.insert(entry.name, toggle);
    }
}

void SkillInstallView::showTools()
{
    // Tool toggles are children of the group box, so each is deleted directly; the grid drops its
    // entry once the widget is destroyed.
    for (QCheckBox *toggle : std::as_const(m_toolToggles))
        toggle->deleteLater();
    m_toolToggles.clear();
    const QList<AgentTool> &tools = m_model->tools();
    m_noTools->setVisible(tools.isEmpty());
    // Columns come from the sheet width less 60, with at least 1; for example, 400 px over 130 px
    // columns gives 3, and tool 4 then goes to row 1, column 1.
    const int columns = std::max(1, (sheetWidth - 60) / toolColumnWidth);
    for (qsizetype i = 0; i < tools.size(); ++i) {
        auto *toggle = new QCheckBox(tools[i].name, m_toolsGroup);
        toggle->setChecked(m_model->selectedTools().contains(tools[i].id));
        connect(toggle, &QCheckBox::toggled, this,
                [this, id = tools[i].id](bool on) { m_model->setToolSelected(id, on); });
        m_toolsGrid->addWidget(toggle, int(i / columns), int(i % columns), Qt::AlignLeft);
        m_toolToggles.insert(tools[i].id, toggle);
    }
    fitHeight();
}

void SkillInstallView::showChoice()
{
    for (auto it = m_skillToggles.cbegin(); it != m_skillToggles.cend(); ++it) {
        // Signals are blocked so setChecked does not send toggled back into the model while the
        // boxes catch up with it.
        const QSignalBlocker quiet(it.value());
        it.value()->setChecked(m_model->selectedSkills().contains(it.key()));
    }
    for (auto it = m_toolToggles.cbegin(); it != m_toolToggles.cend(); ++it) {
        const QSignalBlocker quiet(it.value());
        it.value()->setChecked(m_model->selectedTools().contains(it.key()));
    }
    showState();
}

void SkillInstallView::showState()
{
    const std::optional<SkillRepoDetail> &detail = m_model->detail();
    const bool hasSkills = detail && detail->skills;
    m_loadError->setVisible(m_model->loadError().has_value());
    // The error text is refreshed even while hidden, so it is already correct when the label
    // appears.
    m_loadError->setFullText(m_model->loadError().value_or(QString()));
    m_skillsGroup->setVisible(hasSkills);
    // The spinner shows only while there are no skills and no error, so an error replaces it.
    m_loading->setVisible(!hasSkills && !m_model->loadError());

    const SkillInstallModel::Phase &phase = m_model->phase();
    using Case = SkillInstallModel::Phase::Case;
    // Downloading, unpacking and installing all count as a run; any other phase hides the progress
    // area.
    const bool running = phase.kind == Case::Downloading || phase.kind == Case::Unpacking ||
                         phase.kind == Case::Installing;
    m_progress->setVisible(running);
    if (running) {
        const std::optional<double> fraction = InstallText::fraction(phase);
        // With no fraction known, a 0-to-0 range makes QProgressBar show a busy indicator;
        // otherwise the fraction maps to thousandths, so 0.375 gives 375 of 1000.
        m_bar->setRange(0, fraction ? 1000 : 0);
        m_bar->setValue(fraction ? int(*fraction * 1000) : 0);
        m_progressText->setText(InstallText::progress(phase, m_model->repo()));
    }
    m_doneRow->setVisible(phase.kind == Case::Done);
    // Both outcome texts are refreshed on every call, falling back to the fixed texts when the
    // model has no status, so each is ready whenever its row appears.
    m_doneText->setFullText(m_model->status().value_or(InstallText::doneFallback()));
    m_failedRow->setVisible(phase.kind == Case::Failed);
    m_failedText->setFullText(m_model->status().value_or(InstallText::failedFallback()));

    const bool done = phase.kind == Case::Done;
    const bool busy = m_model->busy();
    m_done->setVisible(done);
    // Done replaces Close and Install once the run is done; before that, both of them show.
    m_close->setVisible(!done);
    m_install->setVisible(!done);
    m_install->setBusy(busy);
    // Close is disabled while busy, in line with reject and closeEvent, which refuse to close
    // then.
    m_close->setEnabled(!busy);
    // Whether Install can be pressed is up to the model, apart from its visibility.
    m_install->setEnabled(m_model->canInstall());
    // Busy is checked first, so a retry after a failure reads as Installing… rather than Try
    // Again.
    m_install->setText(busy                         ? tr("Installing…")
                       : phase.kind == Case::Failed ? tr("Try Again")
                                                    : tr("Install"));
    fitHeight();
}

void SkillInstallView::fitHeight()
{
    if (QLayout *column = layout()) {
        // The column is activated twice: first so the scroll area has its real width for
        // fitSkillList, then again so the total height includes the scroll area's new height.
        column->activate();
        fitSkillList();
        column->activate();
        setFixedHeight(column->hasHeightForWidth() ? column->totalHeightForWidth(sheetWidth)
                                                   : column->totalSizeHint().height());
    }
}

// As tall as the skills, up to the limit. The scroll area reads its list's size once, when
// the list is set: the skills of a repository arrive later, so their height is set here.
void SkillInstallView::fitSkillList()
{
    QLayout *rows = m_skillsScroll->widget()->layout();
    rows->activate();
    const int width = m_skillsScroll->width();
    // Measures all the rows at the scroll area's current width, because wrapped descriptions grow
    // taller as it narrows.
    const int wanted = rows->hasHeightForWidth() ? rows->totalHeightForWidth(width)
                                                 : rows->totalSizeHint().height();
    // Capped at skillsHeight; past that the list scrolls.
    m_skillsScroll->setFixedHeight(std::min(skillsHeight, wanted));
}

void SkillInstallView::finish()
{
    // Only a run that gave every chosen tool every chosen skill counts as installed.
    done(m_model->completeForEveryTool() ? QDialog::Accepted : QDialog::Rejected);
}

// Escape and the window's close button end the sheet as its buttons do: by the outcome, so
// a finished install is not reported as turned down.
void SkillInstallView::reject()
{
    // While busy, Escape and the Close path do nothing, so a running install cannot be dismissed.
    if (m_model->busy())
        return;
    finish();
}

void SkillInstallView::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The model loads only on the first show; showing the sheet again later does not reload it.
    if (m_loadStarted)
        return;
    m_loadStarted = true;
    m_model->load();
}

void SkillInstallView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Return presses Done once it is visible, otherwise Install, and only if that button is
        // showing and enabled; the event is accepted either way, so QDialog's default-button
        // handling never gets it.
        ActionButton *primary = m_done->isVisible() ? m_done : m_install;
        if (primary->isVisible() && primary->isEnabled())
            primary->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void SkillInstallView::closeEvent(QCloseEvent *event)
{
    if (m_model->busy()) {
        // Ignoring the event keeps the window open during a run, matching the busy check in
        // reject.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

#include "moc_SkillInstallView.cpp"
