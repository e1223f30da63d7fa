#pragma once

#include "clips/Clip.h"
#include "clips/SkillRepoRef.h"
#include "ui/clipkit/KitContext.h"
#include "ui/librarywindow/SearchSuggestionsView.h"
#include "ui/librarywindow/model/LibraryParts.h"

#include <QPointer>
#include <QToolBar>
#include <QUuid>
#include <QWidget>

#include <functional>

class BreathingTicker;
class ClipActionRunner;
class ClipGridView;
class Clipboard;
class Clock;
class DividerTabs;
class FileRevealer;
class LibraryModel;
class LibraryViewState;
class QLabel;
class QSettings;
class QToolButton;
class SideColumn;
class SpringMotion;
class TokenSearchField;
class UrlOpener;

// The library window's content for one showing: the scope tabs over the grid, the side
// column beside it, and the toolbar (subtitle, Filter menu, search field) and suggestions
// list that it puts on its window. It owns the view state and the action runner; destroying
// it takes the toolbar and the list with it. Main thread only.
class LibraryView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int tabsHeight = 30;
    static constexpr int tabsFontSize = 13;
    static constexpr int tabsTopPadding = 6;

    // What the host hands the view; all of it outlives the view.
    struct Services
    {
        // Sets the filter and hears the install sheet close.
        LibraryModel &model;
        // The parts of the model that the window reads, follows and edits.
        LibraryParts parts;
        QSettings &settings;
        const KitContext &kit;
        Clipboard &clipboard;
        UrlOpener &opener;
        FileRevealer &revealer;
        // The flash's time.
        Clock &clock;
        // The primary action: puts the clip on the clipboard, and tells whether it did.
        std::function<bool(const Clip &)> onActivate;
        // Absent without a server.
        std::function<void(const SkillRepoRef &)> onInstallSkill;
        std::function<void(const QUuid &)> openReader;
        // Tells whether the desktop asks for reduced motion; the shared one when absent.
        BreathingTicker *ticker = nullptr;
    };

    // The suggestions list lies over `window`, under the search field.
    LibraryView(Services services, QWidget *window, QWidget *parent = nullptr);
    ~LibraryView() override;

    LibraryViewState &state() const { return *m_state; }
    ClipActionRunner &runner() const { return *m_runner; }
    DividerTabs *tabs() const { return m_tabs; }
    ClipGridView *grid() const { return m_grid; }
    SideColumn *side() const { return m_side; }
    QToolBar *toolBar() const { return m_toolBar; }
    QLabel *subtitleLabel() const { return m_subtitle; }
    QToolButton *filterButton() const { return m_filter; }
    TokenSearchField *searchField() const { return m_field; }
    SearchSuggestionsView *suggestions() const { return m_suggestions; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildToolBar();
    void fillFilterMenu();
    void refreshFilterIcon();
    void settleFilterButton();
    void refreshTabs();
    void refreshSubtitle();
    void placeColumns();
    void placeSide();
    void placeSuggestions();

    Services m_services;
    QWidget *m_window;
    LibraryViewState *m_state;
    ClipActionRunner *m_runner;
    DividerTabs *m_tabs;
    ClipGridView *m_grid;
    SideColumn *m_side;
    // The side column slides in from the trailing edge, fading in, and leaves the same way.
    SpringMotion *m_sideMotion;
    int m_sideLeft = 0;
    QPointer<QToolBar> m_toolBar;
    QLabel *m_subtitle = nullptr;
    QToolButton *m_filter = nullptr;
    TokenSearchField *m_field = nullptr;
    QPointer<SearchSuggestionsView> m_suggestions;
};
