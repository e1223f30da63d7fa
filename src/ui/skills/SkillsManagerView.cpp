/*
 * Shows a shared skills model and keeps the widgets in step with it. The constructor stacks
 * header, hairline, list or empty note, and footer inside one body widget. It then routes each
 * model change signal to the show method that rewrites the affected part. Row actions flow from
 * the delegate and context menu through openMenu and menuFor into the model. Uninstall first
 * passes a window-modal confirmation, and import passes a sheet tracked by a QPointer so that only
 * one is open at a time.
 */
#include "ui/skills/SkillsManagerView.h"

#include "base/Clock.h"
#include "platform/UrlOpener.h"
#include "present/DisplayCalendar.h"
#include "ui/kit/ActionButton.h"
#include "ui/kit/EmptySlot.h"
#include "ui/kit/Hairline.h"
#include "ui/kit/InkLabel.h"
#include "ui/kit/KitMenu.h"
#include "ui/kit/Spinner.h"
#include "ui/kit/Theme.h"
#include "ui/screenparts/SkillLabel.h"
#include "ui/skills/GitHubAddress.h"
#include "ui/skills/SkillImportSheet.h"
#include "ui/skills/SkillListModel.h"
#include "ui/skills/SkillRowDelegate.h"
#include "ui/skills/model/ManagerText.h"
#include "ui/skills/model/SkillsManagerModel.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

SkillsManagerView::SkillsManagerView(std::shared_ptr<SkillsManagerModel> model, Services services,
                                     QWidget *parent)
    : QWidget(parent)
    , m_model(std::move(model))
    , m_services(std::move(services))
    , m_spin(new QTimer(this))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // All visible content hangs on m_body, so hiding it blanks the view and the destructor can
    // remove every row and widget that uses the model in one delete.
    m_body = new QWidget(this);
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // header, content and footerArea parent their widgets to m_body and fill the member pointers,
    // so m_body must exist first; m_list is set in content and used by the spinner connection
    // below.
    column->addWidget(header());
    column->addWidget(new Hairline(0, m_body));
    column->addWidget(content(), 1);
    column->addWidget(footerArea());
    outer->addWidget(m_body);
    // Blank until the first listing arrives.
    m_body->setVisible(m_model->loaded());

    m_spin->setInterval(Spinner::frameMs);
    // While the timer runs, the list viewport repaints every Spinner::frameMs, so rows are redrawn
    // frame by frame.
    connect(m_spin, &QTimer::timeout, m_list->viewport(), qOverload<>(&QWidget::update));

    SkillsManagerModel *shown = m_model.get();
    // Each of these changes redraws the body visibility, header and list together; working changes
    // touch only the header and timer, and message changes only the footer.
    for (auto changed :
         {&SkillsManagerModel::loadedChanged, &SkillsManagerModel::skillsChanged,
          &SkillsManagerModel::checkingChanged, &SkillsManagerModel::importableChanged,
          &SkillsManagerModel::updatesChanged, &SkillsManagerModel::lastCheckedChanged})
        connect(shown, changed, this, &SkillsManagerView::showAll);
    connect(shown, &SkillsManagerModel::workingChanged, this, &SkillsManagerView::showWorking);
    connect(shown, &SkillsManagerModel::messageChanged, this, &SkillsManagerView::showFooter);
    // Each return to the active state rereads the model, so the list reflects changes made while
    // the application was in the background.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive)
                    m_model->reload();
            });
    // Called once directly so the widgets match a model that was already loaded, busy or holding a
    // message before these connections existed.
    showAll();
    showWorking();
    showFooter();
}

SkillsManagerView::~SkillsManagerView()
{
    // The sheets and the rows use the model, which this view may be the last to hold: they
    // go first.
    delete m_importSheet;
    // Both members are QPointers and read null once their dialog closed and deleted itself, so
    // these deletes do nothing then.
    delete m_confirmation;
    delete m_body;
}

QWidget *SkillsManagerView::header()
{
    auto *area = new QWidget(m_body);
    auto *row = new QHBoxLayout(area);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(12);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    QFont titleFont = Theme::font(Theme::TextStyle::Title2);
    titleFont.setWeight(QFont::Bold);
    InkLabel *title = SkillLabel::make(QString(), titleFont, Theme::primary, area);
    title->setWordWrap(false);
    title->setFullText(tr("Skills"));
    titles->addWidget(title);
    m_summary =
        SkillLabel::make(QString(), Theme::font(Theme::TextStyle::Callout), Theme::secondary, area);
    m_summary->setWordWrap(false);
    titles->addWidget(m_summary);
    row->addLayout(titles, 1);

    m_check = new ActionButton(tr("Check Now"), ActionButton::Style::Ghost, area);
    m_check->setAccessibleName(tr("Check Now"));
    // The button is only enabled while the model is not checking, see showHeader.
    connect(m_check, &ActionButton::clicked, this, [this] { m_model->checkNow(); });
    row->addWidget(m_check);
    m_import = new ActionButton(tr("Add to Library…"), ActionButton::Style::Ghost, area);
    m_import->setToolTip(tr("Put these skills on your Skills shelf, like importing bookmarks"));
    connect(m_import, &ActionButton::clicked, this, &SkillsManagerView::openImport);
    row->addWidget(m_import);
    m_updateAll = new ActionButton(QString(), ActionButton::Style::Ink, area);
    // The updatable list is read at click time, so the update covers what is updatable then, not
    // what the label counted.
    connect(m_updateAll, &ActionButton::clicked, this,
            [this] { m_model->update(m_model->updatable()); });
    row->addWidget(m_updateAll);
    return area;
}

QWidget *SkillsManagerView::content()
{
    m_content = new QStackedWidget(m_body);
    m_list = new QListView(m_content);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setMouseTracking(true);
    m_rows = new SkillListModel(*m_model, m_list);
    m_delegate = new SkillRowDelegate(m_list);
    m_list->setModel(m_rows);
    m_list->setItemDelegate(m_delegate);
    m_list->setAccessibleName(tr("Installed skills"));
    connect(m_delegate, &SkillRowDelegate::updateClicked, this,
            [this](const QModelIndex &index) { m_model->update({m_rows->skill(index.row())}); });
    connect(m_delegate, &SkillRowDelegate::moreClicked, this,
            [this](const QModelIndex &index, const QPoint &at) { openMenu(index.row(), at); });
    // A click outside any row, or a request with no row under the point, falls back to the current
    // row; with no current row no menu opens.
    connect(m_list, &QListView::customContextMenuRequested, this, [this](const QPoint &point) {
        QModelIndex index = m_list->indexAt(point);
        if (!index.isValid())
            index = m_list->currentIndex();
        if (!index.isValid())
            return;
        // The menu opens at the click when it hit the row, else at the bottom-left of the current
        // row's rectangle.
        const QPoint at =
            index == m_list->indexAt(point) ? point : m_list->visualRect(index).bottomLeft();
        // The point is in viewport coordinates, and QMenu::popup takes a global screen position.
        openMenu(index.row(), m_list->viewport()->mapToGlobal(at));
    });
    m_content->addWidget(m_list);
    m_empty = new EmptySlot(
        QStringLiteral("sparkles"), tr("No Skills Yet"),
        tr("Copy a link to a skills repository on GitHub and Quillmoor offers to install it for "
           "every AI tool on this Mac."),
        m_content);
    m_content->addWidget(m_empty);
    return m_content;
}

QWidget *SkillsManagerView::footerArea()
{
    m_footer = new QWidget(m_body);
    auto *column = new QVBoxLayout(m_footer);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new Hairline(0, m_footer));
    m_footerText = SkillLabel::make(QString(), Theme::font(Theme::TextStyle::Callout),
                                    Theme::secondary, m_footer);
    m_footerText->setContentsMargins(16, 10, 16, 10);
    column->addWidget(m_footerText);
    return m_footer;
}

QString SkillsManagerView::summary() const
{
    return m_summary->fullText();
}

QString SkillsManagerView::footer() const
{
    // isVisibleTo(this) checks only the footer's own shown state relative to this view, so the
    // text is reported even while the window is hidden.
    return m_footer->isVisibleTo(this) ? m_footerText->fullText() : QString();
}

void SkillsManagerView::showAll()
{
    m_body->setVisible(m_model->loaded());
    showHeader();
    showContent();
}

void SkillsManagerView::showHeader()
{
    // Read once so the summary count, the button's visibility and its label all use the same list.
    const QList<InstalledSkill> updatable = m_model->updatable();
    m_summary->setFullText(ManagerText::summary(
        int(m_model->skills().size()), int(updatable.size()), m_model->lastChecked(),
        m_services.clock.now(), DisplayCalendar::current()));
    // While it checks, the button's spinner is its whole label.
    const bool checking = m_model->checking();
    m_check->setBusy(checking);
    m_check->setText(checking ? QString() : tr("Check Now"));
    m_check->setEnabled(!checking);
    m_import->setVisible(!m_model->importable().isEmpty());
    m_updateAll->setVisible(!updatable.isEmpty());
    m_updateAll->setText(ManagerText::updateAll(int(updatable.size())));
    // Update All stays disabled while any skill is being worked on, so a second run cannot start
    // over the first.
    m_updateAll->setEnabled(m_model->working().isEmpty());
}

void SkillsManagerView::showContent()
{
    // The cast gives both branches of the conditional the same pointer type.
    m_content->setCurrentWidget(m_model->skills().isEmpty() ? static_cast<QWidget *>(m_empty)
                                                            : m_list);
}

void SkillsManagerView::showFooter()
{
    const std::optional<QString> &message = m_model->message();
    // An absent or empty message hides the footer; the label is still set, to empty when there is
    // no message.
    m_footer->setVisible(message && !message->isEmpty());
    m_footerText->setFullText(message.value_or(QString()));
}

void SkillsManagerView::showWorking()
{
    // Whether anything is working decides the Update All enabled state, so the header is redrawn
    // before the timer is started or stopped.
    showHeader();
    if (m_model->working().isEmpty())
        m_spin->stop();
    else
        m_spin->start();
}

void SkillsManagerView::openMenu(int row, const QPoint &at)
{
    // Drops a row that no longer exists, as when the list shrank between the click and this call.
    if (row < 0 || row >= m_rows->rowCount())
        return;
    QMenu *menu = menuFor(m_rows->skill(row));
    // A new menu is built for every opening, and this frees it once it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(at);
}

QMenu *SkillsManagerView::menuFor(const InstalledSkill &skill)
{
    auto *menu = new KitMenu(this);
    menu->addAction(tr("Show in Finder"), this, [this, skill] { m_model->reveal(skill); });
    // Open on GitHub appears only when the skill records both owner and repo and GitHubAddress
    // turns them into a URL.
    if (skill.owner && skill.repo) {
        if (const std::optional<QUrl> address =
                GitHubAddress::repository(*skill.owner, *skill.repo))
            menu->addAction(tr("Open on GitHub"), this,
                            [this, url = *address] { m_services.opener.openLink(url); });
    }
    menu->addSeparator();
    KitMenu::markDestructive(
        menu->addAction(tr("Uninstall…"), this, [this, skill] { confirmUninstall(skill); }));
    return menu;
}

void SkillsManagerView::confirmUninstall(const InstalledSkill &skill)
{
    // Only one confirmation exists at a time: one still open is deleted before the next; if it
    // already closed, the QPointer is null and nothing happens.
    delete m_confirmation;
    auto *box = new Confirmation(ManagerText::uninstallTitle(skill.name),
                                 ManagerText::uninstallMessage(skill.tools), tr("Uninstall"), this);
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // The skill is copied into the handler, so the answer acts on the skill that was chosen even
    // if the rows changed while the box was open.
    connect(box, &QDialog::finished, this, [this, box, skill] {
        if (box->confirmed())
            m_model->uninstall(skill);
    });
    m_confirmation = box;
    box->open();
}

void SkillsManagerView::openImport()
{
    // A second request while the sheet is open is ignored.
    if (m_importSheet)
        return;
    auto *sheet =
        new SkillImportSheet(m_model->importable(), m_model->library(), m_services.settings, this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // The model is told an import is under way until the sheet finishes; the reload afterwards
    // picks up whatever the sheet added.
    m_model->setImporting(true);
    connect(sheet, &QDialog::finished, this, [this] {
        m_model->setImporting(false);
        m_model->reload();
    });
    m_importSheet = sheet;
    sheet->open();
}

void SkillsManagerView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous shows come from the window system, for example restoring a minimised window;
    // only shows the application itself causes reload here.
    if (!event->spontaneous())
        m_model->reload();
}

void SkillsManagerView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The rows are painted by the delegate, which does not repaint on its own when the palette
    // changes.
    if (event->type() == QEvent::PaletteChange)
        m_list->viewport()->update();
}

#include "moc_SkillsManagerView.cpp"
