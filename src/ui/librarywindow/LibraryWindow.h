#pragma once

#include "base/Clock.h"
#include "clips/SkillRepoRef.h"
#include "ui/librarywindow/LibraryView.h"

#include <QDialog>
#include <QFuture>
#include <QFutureWatcher>
#include <QMainWindow>
#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class LibraryStore;

// The window "library": a LibraryView made afresh each time the window shows and destroyed
// when it closes, with the skills screens' two sheets. Main thread only.
class LibraryWindow : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr QSize initialSize{1280, 800};
    static constexpr QSize minimumArea{1000, 560};
    static constexpr std::chrono::milliseconds offerDelay{1500};

    // Makes a dialog on the main thread.
    using SheetMaker = std::function<QDialog *(QWidget *parent)>;

    // Where the skills screens plug in. Each maker returns a dialog that the window shows
    // window-modal and deletes once it closes.
    struct SkillSheets
    {
        // The one-time offer to import the skills already installed: asked 1.5 s after the
        // window shows (not at all when it closed sooner). Its future, which may end on any
        // thread, holds the maker of the offer's dialog, or an empty one when there is
        // nothing to offer; a window closed meanwhile drops it. Asking must record nothing;
        // the dialog's own answer does.
        std::function<QFuture<SheetMaker>(LibraryStore &store)> importOffer;
        // The install sheet for the model's install target. The dialog accepts
        // (QDialog::accept) only when the install finished; any other ending counts as
        // dismissed.
        std::function<QDialog *(const SkillRepoRef &repo, QWidget *parent)> installSheet;
    };

    // The view's services are handed to every view the window makes. Without a maker for
    // the install sheet a target shows nothing and stays set.
    LibraryWindow(LibraryView::Services services, SkillSheets sheets, QWidget *parent = nullptr);
    ~LibraryWindow() override;

    static QString title();

    // Null while the window is closed.
    LibraryView *view() const { return m_view; }
    QDialog *installSheet() const { return m_installSheet; }
    QDialog *importSheet() const { return m_importSheet; }
    // The import offer is being looked up.
    bool lookingUpOffer() const { return m_offerLookup; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void build();
    void tearDown();
    void offerImport();
    void presentImportOffer(const SheetMaker &make);
    void presentInstallSheet();

    LibraryView::Services m_services;
    SkillSheets m_sheets;
    QPointer<LibraryView> m_view;
    std::unique_ptr<Clock::Wait> m_offerWait;
    QPointer<QFutureWatcher<SheetMaker>> m_offerLookup;
    QPointer<QDialog> m_importSheet;
    QPointer<QDialog> m_installSheet;
    std::optional<SkillRepoRef> m_sheetTarget;
    bool m_missingSheetLogged = false;
};
