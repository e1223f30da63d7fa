#include "ui/librarywindow/LibraryWindow.h"

#include "base/Clock.h"
#include "base/Log.h"
#include "library/InstallRequests.h"
#include "library/LibraryModel.h"
#include "ui/librarywindow/ClipGridView.h"

#include <QCloseEvent>
#include <QDialog>
#include <QToolBar>

LibraryWindow::LibraryWindow(LibraryView::Services services, SkillSheets sheets, QWidget *parent)
    : QMainWindow(parent)
    , m_services(std::move(services))
    , m_sheets(std::move(sheets))
{
    setWindowTitle(title());
    resize(initialSize);
    setMinimumSize(minimumArea);
    setUnifiedTitleAndToolBarOnMac(true);
    connect(&m_services.parts.installs, &InstallRequests::targetChanged, this,
            &LibraryWindow::presentInstallSheet);
}

LibraryWindow::~LibraryWindow() = default;

QString LibraryWindow::title()
{
    return QStringLiteral("Quillmoor");
}

void LibraryWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_view)
        build();
    // A show while the offer's sheet is still open (after a restore) must not open a second.
    if (!m_offerWait && !m_offerLookup && !m_importSheet && m_sheets.importOffer)
        m_offerWait = m_services.clock.after(offerDelay, [this] { offerImport(); });
    presentInstallSheet();
}

void LibraryWindow::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        tearDown();
}

void LibraryWindow::build()
{
    m_view = new LibraryView(m_services, this);
    setCentralWidget(m_view);
    addToolBar(Qt::TopToolBarArea, m_view->toolBar());
    m_view->grid()->setFocus(Qt::OtherFocusReason);
}

void LibraryWindow::tearDown()
{
    m_offerWait.reset();
    delete m_offerLookup;
    if (!m_view)
        return;
    // Later, not now: the close may come from inside the view.
    LibraryView *view = m_view;
    m_view = nullptr;
    takeCentralWidget();
    removeToolBar(view->toolBar());
    view->toolBar()->hide();
    view->hide();
    view->deleteLater();
}

// The look-up reads the disk and the library, which a list being read may hold: the window
// goes on meanwhile.
void LibraryWindow::offerImport()
{
    m_offerWait.reset();
    auto *lookup = new QFutureWatcher<SheetMaker>(this);
    m_offerLookup = lookup;
    connect(lookup, &QFutureWatcherBase::finished, this, [this, lookup] {
        lookup->deleteLater();
        m_offerLookup = nullptr;
        if (lookup->future().resultCount() > 0)
            presentImportOffer(lookup->result());
    });
    lookup->setFuture(m_sheets.importOffer(m_services.parts.store));
}

void LibraryWindow::presentImportOffer(const SheetMaker &make)
{
    QDialog *offer = make ? make(this) : nullptr;
    if (!offer)
        return;
    offer->setAttribute(Qt::WA_DeleteOnClose);
    offer->setWindowModality(Qt::WindowModal);
    m_importSheet = offer;
    offer->open();
}

void LibraryWindow::presentInstallSheet()
{
    const std::optional<SkillRepoRef> &target = m_services.parts.installs.target();
    if (!target || !isVisible())
        return;
    if (m_installSheet && m_sheetTarget == target)
        return;
    if (!m_sheets.installSheet) {
        // Closing a sheet that never showed would tell the server the install was done.
        if (!m_missingSheetLogged)
            qCInfo(Log::ui, "no install sheet in this build; the install target stays set");
        m_missingSheetLogged = true;
        return;
    }
    if (m_installSheet) {
        // A new target replaces the sheet; the old one's ending no longer speaks for it.
        m_installSheet->disconnect(this);
        m_installSheet->close();
    }
    QDialog *sheet = m_sheets.installSheet(*target, this);
    if (!sheet)
        return;
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    m_installSheet = sheet;
    m_sheetTarget = target;
    connect(sheet, &QDialog::finished, this, [this](int result) {
        m_installSheet = nullptr;
        m_sheetTarget.reset();
        m_services.parts.installs.setTarget(std::nullopt);
        m_services.model.installSheetClosed(result == QDialog::Accepted);
    });
    sheet->open();
}

#include "moc_LibraryWindow.cpp"
