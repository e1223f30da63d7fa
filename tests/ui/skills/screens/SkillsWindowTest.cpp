/*
 * Checks what the skills manager window shows and does: row order and badges, update spinners, the
 * row menu and its GitHub link, tips, the Check Now button, uninstalling, and closing and
 * reopening. The fixture's window helpers build a SkillsWindow over parts() and an environment
 * factory, show it, and wait until the model has loaded. stalledUpdate prepares one installed
 * skill whose update archive hangs until the returned server is destroyed. Tests can therefore
 * watch an update while it runs and then force it to fail. Rows are read through the list model's
 * roles and the delegate's geometry, and clicks are aimed at the rectangles that geometry reports.
 */
#include "ui/skills/SkillsWindow.h"

#include "SkillScreenFixture.h"
#include "base/Clock.h"
#include "fakes/FakeUrlOpener.h"
#include "ui/kit/ActionButton.h"
#include "ui/kit/EmptySlot.h"
#include "ui/kit/KitMenu.h"
#include "ui/kit/Spinner.h"
#include "ui/kit/Theme.h"
#include "ui/skills/GitHubAddress.h"
#include "ui/skills/SkillListModel.h"
#include "ui/skills/SkillRowDelegate.h"
#include "ui/skills/model/SkillsManagerModel.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTextDocumentFragment>
#include <QToolTip>

namespace {

// Separators become an em dash, so an expected list records where they sit, for example {"Show in
// Finder", "Open on GitHub", "—", "Uninstall…"}.
QStringList actionTexts(const QMenu &menu)
{
    QStringList texts;
    for (const QAction *action : menu.actions())
        texts.append(action->isSeparator() ? QStringLiteral("—") : action->text());
    return texts;
}

// Returns the first action with exactly this text, or nullptr when there is none; tests use the
// null to check that an entry is absent.
QAction *actionNamed(const QMenu &menu, const QString &text)
{
    for (QAction *action : menu.actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

class SkillsWindowTest : public SkillScreens
{
protected:
    // The factory captures base by value, so every environment the window asks for uses the same
    // server base. Because it also captures this, the window must not outlive the fixture. The
    // load wait is an EXPECT, so a timeout is reported and the window is still returned.
    std::unique_ptr<SkillsWindow> window(const std::optional<QUrl> &base = std::nullopt)
    {
        auto shown = std::make_unique<SkillsWindow>(
            parts(base), [this, base] { return environment(base); },
            SkillsManagerView::Services{*m_settings, m_opener, SystemClock::shared()});
        shown->show();
        EXPECT_TRUE(eventually([&] { return shown->view()->model().loaded(); }));
        return shown;
    }

    // A window over the real server whose archives come from the given server.
    std::unique_ptr<SkillsWindow> windowWithArchivesFrom(const TarballServer &archives)
    {
        // The archive base is copied into the factory when the window is built. The server object
        // itself must still be alive while archives are requested.
        auto shown = std::make_unique<SkillsWindow>(
            parts(),
            [this, base = archives.base()] {
                SkillEnvironment held = environment(serverBase());
                held.archiveBase = base;
                return held;
            },
            SkillsManagerView::Services{*m_settings, m_opener, SystemClock::shared()});
        shown->show();
        EXPECT_TRUE(eventually([&] { return shown->view()->model().loaded(); }));
        return shown;
    }

    // One skill with an update whose archive stalls until the returned server goes.
    std::unique_ptr<TarballServer> stalledUpdate()
    {
        detect({".claude"});
        install("v1", {{"pdf", "h1"}});
        startServer(catalogue("v2", {{"pdf", "h2"}}));
        auto slow = std::make_unique<TarballServer>();
        slow->serve(("/" + owner + "/" + repo + "/tar.gz/v2").toUtf8(),
                    {.body = QByteArray(200'000, 'x'), .stall = true});
        library(serverBase()).setSkillUpdates({SkillUpdate{"pdf", owner, repo, "skills/pdf"}});
        return slow;
    }

    // rowOf maps the name to its current row, so the click follows the sorted order. It lands on
    // the centre of the status rectangle, where the row's update button is drawn.
    static void clickUpdate(SkillsManagerView &view, const QString &name)
    {
        const QModelIndex row = view.rows()->index(view.rows()->rowOf(name));
        const SkillRowDelegate::Geometry parts =
            view.delegate()->geometry(view.list()->visualRect(row), row);
        QTest::mouseClick(view.list()->viewport(), Qt::LeftButton, {}, parts.status.center());
    }

    // Reads the display text of every row, top to bottom, so a test can compare the sort order.
    static QStringList names(const SkillsManagerView &view)
    {
        QStringList shown;
        for (int row = 0; row < view.rows()->rowCount(); ++row)
            shown.append(view.rows()->index(row).data().toString());
        return shown;
    }

    // Looks the row up by name, so the result does not depend on where the row is sorted.
    static QVariant role(const SkillsManagerView &view, const QString &name, int role)
    {
        return view.rows()->index(view.rows()->rowOf(name)).data(role);
    }

    FakeUrlOpener m_opener;
};

// With nothing installed, the list hides behind the empty state, the summary counts zero, Update
// All is hidden and the footer is blank.
TEST_F(SkillsWindowTest, WithNoSkillsTheEmptyStateShows)
{
    std::unique_ptr<SkillsWindow> shown = window();
    SkillsManagerView &view = *shown->view();
    EXPECT_TRUE(view.emptyState()->isVisibleTo(shown.get()));
    EXPECT_FALSE(view.list()->isVisibleTo(shown.get()));
    EXPECT_EQ(view.summary(), QStringLiteral("0 skills installed"));
    EXPECT_FALSE(view.updateAllButton()->isVisibleTo(shown.get()));
    EXPECT_TRUE(view.footer().isEmpty());
}

TEST_F(SkillsWindowTest, SkillsWithAnUpdateComeFirstWithTheirBadgeAndButton)
{
    // Skills are installed as beta, alpha, gamma. gamma has the update and comes first, and the
    // rest follow as alpha, beta. The source line joins the repository and the detected tools.
    detect({".claude", ".cursor"});
    install("v1", {{"beta", "h1"}, {"alpha", "h2"}, {"gamma", "h3"}});
    library().setSkillUpdates({SkillUpdate{"gamma", owner, repo, "skills/gamma"}});
    std::unique_ptr<SkillsWindow> shown = window();
    SkillsManagerView &view = *shown->view();
    EXPECT_EQ(names(view), (QStringList{"gamma", "alpha", "beta"}));
    EXPECT_TRUE(role(view, "gamma", SkillRowDelegate::HasUpdateRole).toBool());
    EXPECT_FALSE(role(view, "alpha", SkillRowDelegate::HasUpdateRole).toBool());
    EXPECT_EQ(role(view, "alpha", SkillRowDelegate::SourceLineRole).toString(),
              QStringLiteral("acme/agent-skills · Claude Code, Cursor"));
    EXPECT_EQ(view.summary(), QStringLiteral("3 skills installed · 1 update"));
    EXPECT_EQ(view.updateAllButton()->text(), QStringLiteral("Update All (1)"));

    // Row 0 is gamma, which has both a badge and a status button; row 1 has no update, so its
    // status rectangle is empty.
    const QRect row = view.list()->visualRect(view.rows()->index(0));
    const SkillRowDelegate::Geometry parts = view.delegate()->geometry(row, view.rows()->index(0));
    EXPECT_FALSE(parts.badge.isEmpty());
    EXPECT_FALSE(parts.status.isEmpty());
    const QRect plain = view.list()->visualRect(view.rows()->index(1));
    EXPECT_TRUE(view.delegate()->geometry(plain, view.rows()->index(1)).status.isEmpty());

    // The button is the kit's Standard one: a paper capsule inside its hairline edge.
    const QImage drawn = view.list()->viewport()->grab().toImage();
    const QColor paper = Theme::paper.resolve(appearanceOf(view.list()->palette()));
    const QColor inside = drawn.pixelColor(parts.status.left() + 6, parts.status.top() + 4);
    EXPECT_LE(std::abs(inside.red() - paper.red()) + std::abs(inside.green() - paper.green()) +
                  std::abs(inside.blue() - paper.blue()),
              3)
        << inside.name().toStdString();
    const QColor edge = drawn.pixelColor(parts.status.left(), parts.status.center().y());
    EXPECT_GT(std::abs(edge.red() - paper.red()) + std::abs(edge.green() - paper.green()) +
                  std::abs(edge.blue() - paper.blue()),
              20)
        << edge.name().toStdString();
}

TEST_F(SkillsWindowTest, AnUpdateShowsSpinnersForItsRepositoryAndHoldsUpdateAll)
{
    // While the archive stalls, the row reports working and Update All is disabled, so the running
    // update is not started twice.
    std::unique_ptr<TarballServer> slow = stalledUpdate();
    std::unique_ptr<SkillsWindow> shown = windowWithArchivesFrom(*slow);
    SkillsManagerView &view = *shown->view();
    clickUpdate(view, "pdf");
    ASSERT_TRUE(
        eventually([&] { return role(view, "pdf", SkillRowDelegate::WorkingRole).toBool(); }));
    EXPECT_FALSE(view.updateAllButton()->isEnabled());
    // Destroying the server fails the download. The wait needs both no work left and a message, so
    // the footer is read only after the run has reported.
    slow.reset();
    ASSERT_TRUE(
        eventually([&] { return view.model().working().isEmpty() && view.model().message(); }));
    // After the failure, Update All is either enabled again or hidden.
    EXPECT_TRUE(view.updateAllButton()->isEnabled() || !view.updateAllButton()->isVisible());
    EXPECT_EQ(view.footer(),
              QStringLiteral("Could not update pdf. Check your connection and try again."));
}

TEST_F(SkillsWindowTest, AWindowReopenedDuringAnUpdateShowsItRunningAndItsEnd)
{
    // The test waits until the slow server has seen a request, so the update has really started
    // before the window closes.
    std::unique_ptr<TarballServer> slow = stalledUpdate();
    std::unique_ptr<SkillsWindow> shown = windowWithArchivesFrom(*slow);
    clickUpdate(*shown->view(), "pdf");
    ASSERT_TRUE(eventually([&] { return !slow->requested().isEmpty(); }));
    // Closing drops the view, but the update keeps running. The view built on reopening must still
    // show the row as working and keep Update All disabled.
    shown->close();
    ASSERT_EQ(shown->view(), nullptr);

    shown->show();
    ASSERT_TRUE(eventually([&] { return shown->view() && shown->view()->model().loaded(); }));
    SkillsManagerView &view = *shown->view();
    EXPECT_TRUE(role(view, "pdf", SkillRowDelegate::WorkingRole).toBool());
    EXPECT_FALSE(view.updateAllButton()->isEnabled()) << "the running update is not offered again";
    slow.reset();
    ASSERT_TRUE(
        eventually([&] { return view.model().working().isEmpty() && view.model().message(); }));
    EXPECT_EQ(view.footer(),
              QStringLiteral("Could not update pdf. Check your connection and try again."));
}

// Only an owner and repo that form a plain two-segment path get the GitHub entry. A '/', '?' or
// '#' in the owner is percent-encoded into that segment, while "..", ".", an empty part or a
// missing pair gets no entry at all.
TEST_F(SkillsWindowTest, TheRowMenuOffersGitHubOnlyForAnAddressThatStaysOnTheRepository)
{
    std::unique_ptr<SkillsWindow> shown = window();
    SkillsManagerView &view = *shown->view();
    struct Case
    {
        std::optional<QString> owner;
        std::optional<QString> repo;
        std::optional<QString> opened;
    } cases[] = {
        {"acme", "agent-skills", "https://github.com/acme/agent-skills"},
        {"a/b?x#y", "r", "https://github.com/a%2Fb%3Fx%23y/r"},
        {"acme", "..", std::nullopt},
        {".", "r", std::nullopt},
        {"", "r", std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case &sample : cases) {
        SCOPED_TRACE(sample.owner.value_or("(none)").toStdString() + " " +
                     sample.repo.value_or("(none)").toStdString());
        // Launches are cleared for each case, so the size check counts only this case's trigger.
        m_opener.launched.clear();
        const InstalledSkill skill{.name = "pdf", .owner = sample.owner, .repo = sample.repo};
        std::unique_ptr<QMenu> menu(view.menuFor(skill));
        QAction *github = actionNamed(*menu, QStringLiteral("Open on GitHub"));
        ASSERT_EQ(github != nullptr, sample.opened.has_value())
            << actionTexts(*menu).join(", ").toStdString();
        // Whatever the case, the menu starts with the folder entry and ends with Uninstall….
        EXPECT_EQ(actionTexts(*menu).first(), QStringLiteral("Show in Finder"));
        EXPECT_EQ(actionTexts(*menu).last(), QStringLiteral("Uninstall…"));
        for (const QAction *action : menu->actions())
            EXPECT_EQ(KitMenu::isDestructive(action),
                      action->text() == QStringLiteral("Uninstall…"))
                << "only the entry that removes looks destructive: "
                << action->text().toStdString();
        if (!github)
            continue;
        github->trigger();
        ASSERT_EQ(m_opener.launched.size(), 1);
        // Compared fully encoded, so the escapes in the second case (%2F, %3F, %23) are checked
        // literally.
        EXPECT_EQ(m_opener.launched.first().toString(QUrl::FullyEncoded), *sample.opened);
    }
}

// The row menu pops up as its own top-level widget, so it is found among the visible top-level
// menus.
QMenu *openMenu()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *menu = qobject_cast<QMenu *>(widget); menu && menu->isVisible())
            return menu;
    return nullptr;
}

// The tip as its label shows it: text that looks like markup is drawn as markup.
QString shownTip()
{
    const QString tip = QToolTip::text();
    return Qt::mightBeRichText(tip) ? QTextDocumentFragment::fromHtml(tip).toPlainText() : tip;
}

TEST_F(SkillsWindowTest, RightClickTheMenuKeyAndTheMoreButtonOpenTheRowMenu)
{
    // Each way of opening the menu must give the same four entries for a skill with a repository.
    detect({".claude"});
    install("v1", {{"pdf", "h1"}});
    std::unique_ptr<SkillsWindow> shown = window();
    SkillsManagerView &view = *shown->view();
    const QModelIndex row = view.rows()->index(0);
    const QRect rect = view.list()->visualRect(row);
    const QRect more = view.delegate()->geometry(rect, row).more;
    struct Case
    {
        const char *how;
        std::function<void()> open;
    } cases[] = {
        {"right-click",
         [&] {
             QContextMenuEvent click(QContextMenuEvent::Mouse, rect.center(),
                                     view.list()->viewport()->mapToGlobal(rect.center()));
             QCoreApplication::sendEvent(view.list()->viewport(), &click);
         }},
        {"the Menu key",
         [&] {
             // A keyboard context menu acts on the current index, so the row is made current
             // first; the position is ignored for this reason.
             view.list()->setCurrentIndex(row);
             QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(),
                                   view.list()->viewport()->mapToGlobal(QPoint()));
             QCoreApplication::sendEvent(view.list()->viewport(), &key);
         }},
        {"the … button",
         [&] { QTest::mouseClick(view.list()->viewport(), Qt::LeftButton, {}, more.center()); }},
    };
    for (const Case &sample : cases) {
        SCOPED_TRACE(sample.how);
        sample.open();
        QMenu *menu = nullptr;
        ASSERT_TRUE(eventually([&] { return (menu = openMenu()) != nullptr; }));
        EXPECT_EQ(actionTexts(*menu),
                  (QStringList{"Show in Finder", "Open on GitHub", "—", "Uninstall…"}));
        // The menu is closed and events are processed, so openMenu cannot find the previous case's
        // menu in the next one.
        menu->close();
        QCoreApplication::processEvents();
    }
    // A tooltip event at the … button's centre must name the skill. The accessible text joins the
    // name, the description and the source line with commas.
    QHelpEvent tip(QEvent::ToolTip, more.center(),
                   view.list()->viewport()->mapToGlobal(more.center()));
    QCoreApplication::sendEvent(view.list()->viewport(), &tip);
    EXPECT_EQ(shownTip(), QStringLiteral("More for pdf"));
    EXPECT_EQ(row.data(Qt::AccessibleTextRole).toString(),
              QStringLiteral("pdf, The pdf skill at v1., acme/agent-skills · Claude Code"));
}

// A folder other installers made may be named anything.
TEST_F(SkillsWindowTest, TheMoreTipShowsAFolderNameAsItIsNeverAsMarkup)
{
    // The folder is named "<i>notes" while its front matter says "notes"; the row goes by the
    // folder name. If the tip were treated as markup, shownTip would give "More for notes", so the
    // expected text proves the brackets stay literal.
    const QString name = QStringLiteral("<i>notes");
    ASSERT_TRUE(QDir().mkpath(homePath(QStringLiteral(".agents/skills/") + name)));
    QFile skill(homePath(QStringLiteral(".agents/skills/%1/SKILL.md").arg(name)));
    ASSERT_TRUE(skill.open(QIODevice::WriteOnly));
    skill.write("---\nname: notes\ndescription: Notes.\n---\n");
    skill.close();
    std::unique_ptr<SkillsWindow> shown = window();
    SkillsManagerView &view = *shown->view();
    const QModelIndex row = view.rows()->index(view.rows()->rowOf(name));
    ASSERT_TRUE(row.isValid());
    const QRect more = view.delegate()->geometry(view.list()->visualRect(row), row).more;
    QHelpEvent tip(QEvent::ToolTip, more.center(),
                   view.list()->viewport()->mapToGlobal(more.center()));
    QCoreApplication::sendEvent(view.list()->viewport(), &tip);
    EXPECT_EQ(shownTip(), QStringLiteral("More for <i>notes"));
}

TEST_F(SkillsWindowTest, CheckNowTurnsIntoItsOwnDisabledSpinnerWhileItChecks)
{
    detect({".claude"});
    install("v1", {{"pdf", "h1"}});
    // The catalogue matches what is installed, so the check finds nothing; the test is about the
    // button's state while the check runs.
    startServer(catalogue("v1", {{"pdf", "h1"}}));
    openSession();
    std::unique_ptr<SkillsWindow> shown = window(serverBase());
    SkillsManagerView &view = *shown->view();
    ActionButton *check = view.checkButton();
    EXPECT_EQ(check->text(), QStringLiteral("Check Now"));
    EXPECT_FALSE(check->isBusy());
    // Checking starts during the click itself, which is why the state is asserted without waiting.
    // While it runs, the button stays visible and disabled and shows only its own spinner, with no
    // separate Spinner widget in the window.
    check->click();
    ASSERT_TRUE(view.model().checking());
    EXPECT_TRUE(check->isVisibleTo(shown.get()));
    EXPECT_TRUE(check->isBusy());
    EXPECT_FALSE(check->isEnabled());
    EXPECT_TRUE(check->text().isEmpty()) << "the spinner is the whole label";
    EXPECT_TRUE(shown->findChildren<Spinner *>().isEmpty()) << "no spinner beside it";
    ASSERT_TRUE(eventually([&] { return !view.model().checking(); }));
    EXPECT_FALSE(check->isBusy());
    EXPECT_TRUE(check->isEnabled());
    EXPECT_EQ(check->text(), QStringLiteral("Check Now"));
}

TEST_F(SkillsWindowTest, UninstallAsksFirstAndCancelKeepsTheSkill)
{
    detect({".claude", ".cursor"});
    install("v1", {{"pdf", "h1"}});
    std::unique_ptr<SkillsWindow> shown = window();
    SkillsManagerView &view = *shown->view();
    const InstalledSkill skill = view.rows()->skill(0);

    // The first attempt cancels the confirmation. The title and message name the skill and the
    // detected tools.
    std::unique_ptr<QMenu> menu(view.menuFor(skill));
    actionNamed(*menu, QStringLiteral("Uninstall…"))->trigger();
    ASSERT_TRUE(view.confirmation());
    EXPECT_EQ(view.confirmation()->title(), QStringLiteral("Uninstall pdf?"));
    EXPECT_EQ(view.confirmation()->message(),
              QStringLiteral("Removes it from ~/.agents/skills and from every tool that uses it "
                             "(Claude Code, Cursor)."));
    view.confirmation()->cancelButton()->click();
    // Pending events are processed after Cancel, so a queued removal would have run before the
    // file is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(QFileInfo::exists(homePath(".agents/skills/pdf/SKILL.md")));

    // A fresh menu is built for the second attempt, and confirming removes the row, the folder and
    // its files. The footer reports the removal, and the empty state returns.
    menu.reset(view.menuFor(skill));
    actionNamed(*menu, QStringLiteral("Uninstall…"))->trigger();
    view.confirmation()->actionButton()->click();
    ASSERT_TRUE(eventually([&] { return view.rows()->rowCount() == 0; }));
    EXPECT_EQ(view.footer(), QStringLiteral("Removed pdf from every tool."));
    EXPECT_FALSE(QFileInfo::exists(homePath(".agents/skills/pdf")));
    EXPECT_TRUE(view.emptyState()->isVisibleTo(shown.get()));
}

TEST_F(SkillsWindowTest, ClosingEndsTheModelAndTheNextOpeningStartsWithoutAMessage)
{
    // The uninstall leaves a footer message. Closing drops the view, and reopening builds a new
    // view whose footer starts blank.
    detect({".claude"});
    install("v1", {{"pdf", "h1"}});
    std::unique_ptr<SkillsWindow> shown = window();
    std::unique_ptr<QMenu> menu(shown->view()->menuFor(shown->view()->rows()->skill(0)));
    actionNamed(*menu, QStringLiteral("Uninstall…"))->trigger();
    shown->view()->confirmation()->actionButton()->click();
    ASSERT_TRUE(eventually([&] { return !shown->view()->footer().isEmpty(); }));
    // The menu built from the view is destroyed before the window closes.
    menu.reset();
    shown->close();
    EXPECT_EQ(shown->view(), nullptr);
    shown->show();
    ASSERT_TRUE(eventually([&] { return shown->view() && shown->view()->model().loaded(); }));
    EXPECT_TRUE(shown->view()->footer().isEmpty());
}

} // namespace
