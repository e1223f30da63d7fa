/*
 * Builds the tray panel as a vertical stack of sections, each made whole by one make method:
 * search row, capture notice, recent clips, what needs the user, a hairline, then the footer. The
 * constructor fixes that order, and rebuild swaps a section in place, so a redrawn section keeps
 * its slot. Each rebuilt section is tied to the signals that feed it, and user actions leave
 * through the Actions callbacks and the ShellContext hooks, each checked for being set before it
 * is called. MenuPanelState supplies the derived text and decides which install requests are
 * shown.
 */
#include "ui/shell/MenuPanel.h"

#include "capture/CaptureController.h"
#include "capture/HotKeyCombo.h"
#include "library/InstallRequests.h"
#include "library/KeyringWords.h"
#include "library/LibraryLists.h"
#include "library/SyncState.h"
#include "ui/clipkit/KitContext.h"
#include "ui/kit/ActionButton.h"
#include "ui/kit/Hairline.h"
#include "ui/kit/RoundedPanel.h"
#include "ui/kit/SymbolView.h"
#include "ui/kit/TextButton.h"
#include "ui/kit/Theme.h"
#include "ui/kit/TintedLabel.h"
#include "ui/shell/CardRowButton.h"
#include "ui/shell/QuickPanelHost.h"
#include "ui/shell/ShellContext.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace {

// Takes the font by value, so the caller's font keeps its weight.
QFont weighted(QFont font, QFont::Weight weight)
{
    font.setWeight(weight);
    return font;
}

// The button carries no text or icon of its own: a SymbolView sits in its layout, and 26 minus two
// 4-pixel margins leaves exactly the 18 pixels of the symbol. With no visible text, the title
// serves as both tooltip and accessible name.
QToolButton *iconButton(const QString &symbol, const QString &title, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setToolTip(title);
    button->setAccessibleName(title);
    button->setFixedSize(26, 26);
    auto *layout = new QHBoxLayout(button);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(new SymbolView(symbol, 18, Theme::secondary));
    return button;
}

// A click opens the menu under the button. The button draws no menu arrow of the style's:
// hiding it takes a style sheet, which would drop the panel's palette from the button.
void opensMenu(QToolButton *button, QMenu *menu)
{
    QObject::connect(button, &QToolButton::clicked, menu, [button, menu] {
        // The menu opens at the button's bottom-left corner in screen coordinates; the menu is the
        // connection's context, so deleting the menu also drops the connection.
        menu->popup(button->mapToGlobal(QPoint(0, button->height())));
    });
}

} // namespace

// The search row and the hairline are built once; the other sections start as null pointers, so
// their first rebuild appends them in the order written here.
MenuPanel::MenuPanel(ShellContext &context, Actions actions, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_state({context.settings, context.syncState, context.capture, context.installs,
               context.kit.display.calendar})
    , m_actions(std::move(actions))
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(objectNameText);
    setFixedWidth(panelWidth);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(makeSearchRow());
    rebuild(m_notice, &MenuPanel::makeNotice);
    rebuild(m_recent, &MenuPanel::makeRecent);
    rebuild(m_needsYou, &MenuPanel::makeNeedsYou);
    m_layout->addWidget(new Hairline);
    rebuild(m_footer, &MenuPanel::makeFooter);

    CaptureController &capture = m_context.capture;
    connect(&m_context.lists, &LibraryLists::recentChanged, this,
            [this] { rebuild(m_recent, &MenuPanel::makeRecent); });
    // Only connected when the display holds a library; without one, the recent list follows the
    // library lists alone.
    if (const HeldLibrary *held = m_context.kit.display.held)
        connect(held, &HeldLibrary::changed, this,
                [this] { rebuild(m_recent, &MenuPanel::makeRecent); });
    // Both install signals redraw the same section, so they share one lambda through a loop over
    // member pointers.
    for (auto signal : {&InstallRequests::skillUpdatesChanged, &InstallRequests::requestsChanged})
        connect(&m_context.installs, signal, this,
                [this] { rebuild(m_needsYou, &MenuPanel::makeNeedsYou); });
    for (auto signal :
         {&SyncState::accountChanged, &SyncState::syncErrorChanged, &SyncState::holdChanged})
        connect(&m_context.syncState, signal, this,
                [this] { rebuild(m_footer, &MenuPanel::makeFooter); });
    connect(&capture, &CaptureController::pausedChanged, this,
            [this] { rebuild(m_footer, &MenuPanel::makeFooter); });
    connect(&capture, &CaptureController::pausedUntilChanged, this,
            [this] { rebuild(m_footer, &MenuPanel::makeFooter); });
    connect(&capture, &CaptureController::capturingChanged, this,
            [this] { rebuild(m_notice, &MenuPanel::makeNotice); });
}

void MenuPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The fill is resolved against this widget, so the ground follows the panel's current
    // appearance.
    painter.fillRect(rect(), Theme::drawer.resolve(this));
    // A pop-up has no frame of the window manager's: an edge keeps it apart from the window
    // behind, which may be as light as the panel.
    if (window()->windowFlags().testFlag(Qt::Popup)) {
        painter.setPen(Theme::tertiary.resolve(this));
        // The one-pixel pen on an inset rectangle keeps the right and bottom edges inside the
        // widget: at a width of 360 the frame runs from x 0 to 359.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void MenuPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_search->setFocus(Qt::PopupFocusReason);
}

void MenuPanel::rebuild(QWidget *&section, QWidget *(MenuPanel::*make)())
{
    // The new section is made before the old one goes, so the make method may still read the state
    // the old one showed.
    QWidget *fresh = (this->*make)();
    if (section) {
        // The layout hands back the old section's item; it is ours to free.
        delete m_layout->replaceWidget(section, fresh);
        // Deferred deletion lets a click handler inside the old section finish first; for example,
        // Start calls acceptIntro, which may lead to a notice rebuild while that button's click is
        // still being delivered.
        section->deleteLater();
    } else {
        m_layout->addWidget(fresh);
    }
    // Writing through the reference keeps the member pointing at the live section for the next
    // rebuild.
    section = fresh;
}

QWidget *MenuPanel::makeSearchRow()
{
    auto *outer = new QWidget;
    auto *outerLayout = new QVBoxLayout(outer);
    outerLayout->setContentsMargins(10, 10, 10, 10);
    auto *plate = new RoundedPanel(Theme::quaternary.withOpacity(0.6), 8);
    auto *row = new QHBoxLayout(plate);
    row->setContentsMargins(10, 7, 10, 7);
    row->setSpacing(8);
    row->addWidget(new SymbolView(QStringLiteral("magnifyingglass"), 15, Theme::secondary));
    m_search = new QLineEdit;
    m_search->setFrame(false);
    m_search->setPlaceholderText(tr("Search clips"));
    m_search->setFont(Theme::font(Theme::TextStyle::Body));
    m_search->setAttribute(Qt::WA_MacShowFocusRect, false);
    // Only its ground is its own: a style sheet would keep the text's ink of the appearance
    // it was made in.
    QPalette clear = m_search->palette();
    // A transparent base lets the rounded plate behind the field show through.
    clear.setColor(QPalette::Base, Qt::transparent);
    m_search->setPalette(clear);
    connect(m_search, &QLineEdit::textChanged, this, &MenuPanel::searchChanged);
    row->addWidget(m_search, 1);
    // The hot-key caption is read only here, because the search row is never rebuilt.
    row->addWidget(new TintedLabel(m_state.hotKeyText(), Theme::font(Theme::TextStyle::Caption),
                                   Theme::tertiary, TintedLabel::Sizing::Line));
    outerLayout->addWidget(plate);
    return outer;
}

// The first character typed hands off at once: typing "a" closes the panel, opens the quick panel
// with "a" and empties this field.
void MenuPanel::searchChanged(const QString &text)
{
    // Clearing the field at the end emits textChanged with an empty text, which returns here and
    // does nothing more.
    if (text.isEmpty())
        return;
    if (m_actions.close)
        m_actions.close();
    if (m_context.quickPanel)
        m_context.quickPanel->show(text);
    m_search->clear();
}

QWidget *MenuPanel::makeNotice()
{
    // An empty widget rather than null keeps a placeholder in the section's slot for rebuild to
    // replace later.
    if (!m_context.capture.needsIntro())
        return new QWidget;
    auto *outer = new QWidget;
    auto *outerLayout = new QVBoxLayout(outer);
    outerLayout->setContentsMargins(10, 0, 10, 6);
    auto *plate = new RoundedPanel(Theme::Platform::orange.withOpacity(0.08), 10);
    auto *row = new QHBoxLayout(plate);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(10);
    row->addWidget(new SymbolView(QStringLiteral("hand.raised"), 16, Theme::Platform::orange), 0,
                   Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addWidget(
        new TintedLabel(tr("Quillmoor isn't capturing yet"),
                        weighted(Theme::font(Theme::TextStyle::Callout), QFont::DemiBold),
                        Theme::primary, TintedLabel::Sizing::Line));
    texts->addWidget(new TintedLabel(
        tr("macOS will ask whether Quillmoor may read what you copy. Choose Allow."),
        Theme::font(Theme::TextStyle::Caption), Theme::secondary, TintedLabel::Sizing::Paragraph));
    row->addLayout(texts, 1);
    row->addSpacing(4);
    auto *start = new ActionButton(tr("Start"), ActionButton::Style::Ink);
    // The notice itself is redrawn only when capture announces capturingChanged.
    connect(start, &QAbstractButton::clicked, this, [this] { m_context.capture.acceptIntro(); });
    row->addWidget(start, 0, Qt::AlignTop);
    outerLayout->addWidget(plate);
    return outer;
}

QWidget *MenuPanel::makeRecent()
{
    auto *section = new QWidget;
    auto *layout = new QVBoxLayout(section);
    layout->setContentsMargins(10, 0, 10, 10);
    layout->setSpacing(6);
    // The list is read by reference and walked at once; the section is rebuilt whenever
    // recentChanged or the held library's changed fires.
    const QList<Clip> &recent = m_context.lists.recent();
    if (recent.isEmpty()) {
        auto *empty = new TintedLabel(tr("Copy anything. It lands here and files itself."),
                                      Theme::font(Theme::TextStyle::Callout), Theme::secondary,
                                      TintedLabel::Sizing::Line);
        empty->setAlignment(Qt::AlignCenter);
        // The empty state gets taller margins, 28 pixels above and below, so the hint stands in
        // the middle of a roomier section.
        layout->setContentsMargins(10, 28, 10, 28);
        layout->addWidget(empty);
        return section;
    }
    for (const Clip &clip : recent) {
        auto *button = new CardRowButton(clip, m_actions.makeRow(clip));
        // The clip is captured by value, so a row copies the clip it was drawn for even if the
        // list has moved on.
        connect(button, &QAbstractButton::clicked, this, [this, clip] { copy(clip); });
        layout->addWidget(button);
    }
    return section;
}

// The panel closes whatever paste returns; the "Copied" message appears only when paste reports
// success and a quick panel exists.
void MenuPanel::copy(const Clip &clip)
{
    // A secret clip copied from here stays in the library.
    const bool copied = m_context.capture.paste(clip);
    if (m_actions.close)
        m_actions.close();
    if (copied && m_context.quickPanel)
        m_context.quickPanel->showCopied(tr("Copied"));
}

void MenuPanel::open(const QString &window)
{
    if (m_context.openWindow)
        m_context.openWindow(window);
}

QWidget *MenuPanel::makeNeedsYou()
{
    const QList<SkillUpdate> &updates = m_context.installs.skillUpdates();
    // The requests are copied, since shownRequests returns them by value, while the updates are
    // read by reference.
    const QList<InstallRequest> requests = m_state.shownRequests();
    if (updates.isEmpty() && requests.isEmpty())
        return new QWidget;
    auto *section = new QWidget;
    auto *outer = new QVBoxLayout(section);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(new Hairline);
    auto *layout = new QVBoxLayout;
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    outer->addLayout(layout);
    const QFont callout = Theme::font(Theme::TextStyle::Callout);
    // At most one row for all skill updates, with the summary line and its tooltip from the state,
    // and a button that opens the skills window.
    if (!updates.isEmpty()) {
        auto *row = new QWidget;
        row->setToolTip(m_state.skillUpdatesTip());
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(10);
        line->addWidget(new SymbolView(QStringLiteral("arrow.down.circle"), 16, Theme::secondary));
        line->addWidget(new TintedLabel(m_state.skillUpdatesLine(), callout, Theme::primary,
                                        TintedLabel::Sizing::Line),
                        1);
        auto *review = new ActionButton(tr("Review…"), ActionButton::Style::Standard);
        connect(review, &QAbstractButton::clicked, this,
                [this] { open(QStringLiteral("skills")); });
        line->addWidget(review);
        layout->addWidget(row);
    }
    // One row per shown request; each button captures its own request by value, so it resolves the
    // request the row was built for.
    for (const InstallRequest &request : requests) {
        auto *line = new QHBoxLayout;
        line->setSpacing(10);
        line->addWidget(new SymbolView(QStringLiteral("iphone"), 16, Theme::secondary));
        auto *texts = new QVBoxLayout;
        texts->setSpacing(1);
        texts->addWidget(new TintedLabel(tr("Install %1").arg(request.repo), callout,
                                         Theme::primary, TintedLabel::Sizing::Line));
        texts->addWidget(new TintedLabel(tr("Sent from iPhone"),
                                         Theme::font(Theme::TextStyle::Caption), Theme::secondary,
                                         TintedLabel::Sizing::Line));
        line->addLayout(texts, 1);
        auto *notNow =
            new TextButton(tr("Not now"), callout, Theme::accent, TextButton::Style::Quiet);
        connect(notNow, &QAbstractButton::clicked, this,
                [this, request] { m_context.installs.resolve(request, false); });
        auto *install = new ActionButton(tr("Install…"), ActionButton::Style::Ink);
        connect(install, &QAbstractButton::clicked, this, [this, request] {
            // Accepting resolves the request before the library window opens.
            m_context.installs.resolve(request, true);
            open(QStringLiteral("library"));
        });
        line->addWidget(notNow);
        line->addWidget(install);
        layout->addLayout(line);
    }
    // A zero count adds nothing; a count of 3, for example, adds "and 3 more…".
    if (const qsizetype more = m_state.unshownRequests()) {
        layout->addWidget(new TintedLabel(tr("and %1 more…").arg(more),
                                          Theme::font(Theme::TextStyle::Caption), Theme::secondary,
                                          TintedLabel::Sizing::Line));
    }
    return section;
}

QWidget *MenuPanel::makeFooter()
{
    auto *footer = new QWidget;
    auto *layout = new QVBoxLayout(footer);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // At most one sync line is shown, chosen by the state; any other value shows no line, only the
    // status row.
    const MenuPanelState::SyncNotice notice = m_state.syncNotice();
    if (notice == MenuPanelState::SyncNotice::KeyringLocked)
        layout->addLayout(
            syncLine(QStringLiteral("lock"), KeyringWords::panelLine(KeyringWait::Locked)));
    else if (notice == MenuPanelState::SyncNotice::KeyringSilent)
        layout->addLayout(
            syncLine(QStringLiteral("lock"), KeyringWords::panelLine(KeyringWait::Silent)));
    else if (notice == MenuPanelState::SyncNotice::Offline)
        layout->addLayout(
            syncLine(QStringLiteral("icloud.slash"), tr("Offline — clips are kept on this Mac")));
    else if (notice == MenuPanelState::SyncNotice::SignedOut)
        layout->addLayout(syncLine(QStringLiteral("icloud.slash"),
                                   tr("Signed out — clips stay on this device until you sign in")));
    auto *status = new QHBoxLayout;
    status->setContentsMargins(12, 9, 12, 9);
    status->setSpacing(12);
    status->addWidget(makeCaptureStatus());
    status->addStretch(1);
    // Both icon buttons are parented to the footer, so they go away with it on the next footer
    // rebuild.
    QToolButton *library = iconButton(QStringLiteral("sidebar.left"), tr("Open Library"), footer);
    connect(library, &QToolButton::clicked, this, [this] { open(QStringLiteral("library")); });
    QToolButton *settings = iconButton(QStringLiteral("gearshape"), tr("Settings"), footer);
    connect(settings, &QToolButton::clicked, this, [this] {
        if (m_actions.openSettings)
            m_actions.openSettings();
    });
    status->addWidget(library);
    status->addWidget(settings);
    status->addWidget(makeMoreButton());
    layout->addLayout(status);
    return footer;
}

QHBoxLayout *MenuPanel::syncLine(const QString &symbol, const QString &text)
{
    auto *line = new QHBoxLayout;
    line->setContentsMargins(12, 9, 12, 0);
    line->setSpacing(6);
    line->addWidget(new SymbolView(symbol, 13, Theme::secondary));
    line->addWidget(new TintedLabel(text, Theme::font(Theme::TextStyle::Caption), Theme::secondary,
                                    TintedLabel::Sizing::Line),
                    1);
    return line;
}

// While capture is paused, the whole block is one button that resumes capture; otherwise it is a
// green dot next to a "Capturing" button whose menu offers the two ways to pause.
QWidget *MenuPanel::makeCaptureStatus()
{
    CaptureController &capture = m_context.capture;
    const QFont callout = Theme::font(Theme::TextStyle::Callout);
    if (capture.isPaused()) {
        auto *button = new QToolButton;
        button->setAutoRaise(true);
        button->setToolTip(tr("Copies are not being saved. Click to start again."));
        auto *row = new QHBoxLayout(button);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        row->addWidget(
            new SymbolView(QStringLiteral("pause.circle.fill"), 16, Theme::Platform::orange));
        auto *texts = new QVBoxLayout;
        texts->setSpacing(0);
        texts->addWidget(new TintedLabel(tr("Paused"), weighted(callout, QFont::DemiBold),
                                         Theme::primary, TintedLabel::Sizing::Line));
        texts->addWidget(new TintedLabel(m_state.pausedCaption(),
                                         Theme::font(Theme::TextStyle::Caption), Theme::secondary,
                                         TintedLabel::Sizing::Line));
        row->addLayout(texts);
        // The minimum size follows the row's preferred size, so the title and caption laid inside
        // the button are not cut off.
        button->setMinimumSize(row->sizeHint());
        connect(button, &QToolButton::clicked, this, [this] { m_context.capture.resume(); });
        return button;
    }
    auto *status = new QWidget;
    status->setToolTip(
        tr("Everything you copy is saved. Pause when copying something you don't want kept."));
    auto *row = new QHBoxLayout(status);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // A 7-by-7 panel with a corner radius of 3.5 draws a full circle.
    auto *dot = new RoundedPanel(Theme::Platform::green, 3.5);
    dot->setFixedSize(7, 7);
    row->addWidget(dot);
    // The style's menu arrow sits in the button's corner, under the text; a chevron after
    // the word, centred on it, says the same.
    auto *menuButton = new QToolButton;
    menuButton->setAutoRaise(true);
    menuButton->setAccessibleName(tr("Capturing"));
    auto *label = new QHBoxLayout(menuButton);
    label->setContentsMargins(4, 2, 4, 2);
    label->setSpacing(4);
    label->addWidget(
        new TintedLabel(tr("Capturing"), callout, Theme::primary, TintedLabel::Sizing::Line));
    label->addWidget(new SymbolView(QStringLiteral("chevron.down"), 10, Theme::secondary));
    menuButton->setMinimumSize(label->sizeHint());
    auto *menu = new QMenu(menuButton);
    // Passing a duration gives a timed pause; the call without one pauses until the user resumes.
    menu->addAction(tr("Pause for 1 Hour"), this,
                    [this] { m_context.capture.pause(std::chrono::hours(1)); });
    menu->addAction(tr("Pause Until I Resume"), this, [this] { m_context.capture.pause(); });
    opensMenu(menuButton, menu);
    row->addWidget(menuButton);
    return status;
}

QWidget *MenuPanel::makeMoreButton()
{
    // Made without a parent; it gets one when the footer's layout takes it.
    auto *more = iconButton(QStringLiteral("ellipsis"), tr("More"), nullptr);
    auto *menu = new QMenu(more);
    // The quick panel opens with an empty search, unlike the typed hand-off in searchChanged.
    QAction *quickPaste = menu->addAction(tr("Quick Paste"), this, [this] {
        if (m_actions.close)
            m_actions.close();
        if (m_context.quickPanel)
            m_context.quickPanel->show(QString());
    });
    // Always the default combination, whatever is stored.
    quickPaste->setText(tr("Quick Paste") + u'\t' + HotKeyCombo::commandShiftV().linuxDisplay());
    if (m_actions.openSkills)
        menu->addAction(tr("Skills…"), this, [this] { m_actions.openSkills(); });
    if (m_actions.checkForUpdates)
        menu->addAction(tr("Check for Updates…"), this, [this] { m_actions.checkForUpdates(); });
    menu->addSeparator();
    QAction *quit = menu->addAction(tr("Quit Quillmoor"), this, [this] {
        if (m_actions.quit)
            m_actions.quit();
    });
    // Named, not the platform's standard key, which some keyboard schemes leave empty.
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit->setShortcutVisibleInContextMenu(true);
    // A closed menu serves no shortcut: the panel serves it while it has the focus.
    addAction(quit);
    opensMenu(more, menu);
    return more;
}

#include "moc_MenuPanel.cpp"
