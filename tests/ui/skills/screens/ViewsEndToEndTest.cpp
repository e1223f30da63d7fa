/*
 * Drives one skill through its whole life against the real test server: the install sheet installs
 * it from a v1 catalogue, the skills window lists it, an update check after the server moves to v2
 * flags it, a click on its row updates it, and its context menu uninstalls it. After each stage
 * the files on disk are checked: the installed copy, each tool's link and the lock's hash. A
 * canary file written first must be unchanged at the end. Once the thread pool drains, no
 * temporary leftovers may remain.
 */
#include "SkillScreenFixture.h"
#include "base/Clock.h"
#include "fakes/FakeUrlOpener.h"
#include "ui/kit/ActionButton.h"
#include "ui/skills/SkillInstallView.h"
#include "ui/skills/SkillListModel.h"
#include "ui/skills/SkillRowDelegate.h"
#include "ui/skills/SkillsWindow.h"
#include "ui/skills/model/SkillInstallModel.h"
#include "ui/skills/model/SkillsManagerModel.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QThreadPool>

namespace {

// An unreadable or missing file yields an empty array, so the canary check fails on a comparison
// instead of stopping the test.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Install through the sheet, see it in the window, update it there when the repository
// moves on, and uninstall it, all against the real server.
class ViewsEndToEndTest : public SkillScreens
{
protected:
    // The installed file must mention the version, and both tool folders must hold a symlink that
    // resolves to the same canonical path as the shared copy under .agents. The lock must also
    // record the expected hash.
    void expectInstalled(const QString &version, const QString &hash)
    {
        EXPECT_TRUE(installedSkillFile("pdf").contains(version.toUtf8()));
        for (const QString &tool : {QStringLiteral(".claude"), QStringLiteral(".cursor")}) {
            const QFileInfo link(homePath(tool + "/skills/pdf"));
            EXPECT_TRUE(link.isSymLink()) << tool.toStdString();
            EXPECT_EQ(link.canonicalFilePath(),
                      QFileInfo(homePath(".agents/skills/pdf")).canonicalFilePath());
        }
        EXPECT_EQ(lockedHash("pdf"), hash);
    }

    // Handed to the window as its URL opener, so nothing leaves the test process.
    FakeUrlOpener m_opener;
};

TEST_F(ViewsEndToEndTest, InstallSeeUpdateAndUninstallThroughTheScreens)
{
    detect({".claude", ".cursor"});
    // Written into the test folder before anything runs; the last check proves that install,
    // update and uninstall left unrelated files alone.
    const QString canary = m_folder.filePath(QStringLiteral("canary.txt"));
    {
        QFile file(canary);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("untouched");
    }
    startServer(catalogue("v1", {{"pdf", "hash-v1"}}));
    openSession();
    // The tarball is served only after the session is open, and the sheet below fetches it when
    // Return starts the install.
    serveTarball("v1", {"pdf"});

    auto sheet = std::make_unique<SkillInstallView>(std::make_shared<SkillInstallModel>(
        SkillRepoRef{owner, repo}, client(serverBase()), environment(serverBase())));
    sheet->show();
    ASSERT_TRUE(eventually([&] { return sheet->installButton()->isEnabled(); }));
    // Both toggles are expected on because detect() created the .claude and .cursor folders.
    EXPECT_TRUE(sheet->toolToggle("claude-code")->isChecked());
    EXPECT_TRUE(sheet->toolToggle("cursor")->isChecked());
    QTest::keyClick(sheet.get(), Qt::Key_Return);
    ASSERT_TRUE(eventually([&] { return sheet->doneButton()->isVisible(); }));
    // The second Return closes the finished sheet, which must then report Accepted.
    QTest::keyClick(sheet.get(), Qt::Key_Return);
    EXPECT_EQ(sheet->result(), QDialog::Accepted);
    // The sheet is destroyed before the disk checks, so nothing it still holds can mask a missing
    // file.
    sheet.reset();
    expectInstalled("v1", "hash-v1");

    SkillsWindow window(parts(serverBase()), [this] { return environment(serverBase()); },
                        {*m_settings, m_opener, SystemClock::shared()});
    window.show();
    ASSERT_TRUE(eventually([&] { return window.view()->model().loaded(); }));
    SkillsManagerView &view = *window.view();
    ASSERT_EQ(view.rows()->rowCount(), 1);
    const QModelIndex row = view.rows()->index(0);
    EXPECT_EQ(row.data().toString(), QStringLiteral("pdf"));
    // The source line joins owner/repo with the display names of the tools the skill is linked
    // into.
    EXPECT_EQ(row.data(SkillRowDelegate::SourceLineRole).toString(),
              QStringLiteral("acme/agent-skills · Claude Code, Cursor"));

    // A new catalogue with hash-v2 replaces the old one, while the lock still records hash-v1;
    // that difference is what the check must report as one update.
    startServer(catalogue("v2", {{"pdf", "hash-v2"}}));
    serveTarball("v2", {"pdf"});
    view.checkButton()->click();
    ASSERT_TRUE(eventually([&] { return !view.model().checking(); }));
    ASSERT_TRUE(view.rows()->index(0).data(SkillRowDelegate::HasUpdateRole).toBool());
    // Only a prefix is compared, since the summary ends with the time of the check.
    EXPECT_TRUE(
        view.summary().startsWith(QStringLiteral("1 skill installed · 1 update · checked ")));

    const QModelIndex outdated = view.rows()->index(0);
    // The delegate's status rect inside the row's visual rect is where the update control is
    // drawn, so clicking its centre on the viewport starts the update.
    const QRect button =
        view.delegate()->geometry(view.list()->visualRect(outdated), outdated).status;
    QTest::mouseClick(view.list()->viewport(), Qt::LeftButton, {}, button.center());
    // The appearance of a model message marks the update as finished, and the footer then shows
    // it.
    ASSERT_TRUE(eventually([&] { return view.model().message().has_value(); }));
    EXPECT_EQ(view.footer(), QStringLiteral("Updated pdf."));
    expectInstalled("v2", "hash-v2");
    EXPECT_FALSE(view.rows()->index(0).data(SkillRowDelegate::HasUpdateRole).toBool());

    // The menu is owned here; every action whose text matches is triggered, and that should open
    // the confirmation checked next.
    std::unique_ptr<QMenu> menu(view.menuFor(view.rows()->skill(0)));
    for (QAction *action : menu->actions())
        if (action->text() == QStringLiteral("Uninstall…"))
            action->trigger();
    ASSERT_TRUE(view.confirmation());
    view.confirmation()->actionButton()->click();
    ASSERT_TRUE(eventually([&] { return view.rows()->rowCount() == 0; }));
    EXPECT_EQ(view.footer(), QStringLiteral("Removed pdf from every tool."));
    // Uninstalling removes the shared copy, both tool links and the lock entry.
    EXPECT_FALSE(QFileInfo::exists(homePath(".agents/skills/pdf")));
    EXPECT_FALSE(QFileInfo(homePath(".claude/skills/pdf")).isSymLink());
    EXPECT_FALSE(QFileInfo(homePath(".cursor/skills/pdf")).isSymLink());
    EXPECT_TRUE(lockedHash("pdf").isEmpty());

    EXPECT_EQ(readAll(canary), QByteArray("untouched"));
    // Background tasks must finish first, or a temporary folder still in use would be reported as
    // left over.
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_TRUE(tempLeftovers().isEmpty()) << tempLeftovers().join(", ").toStdString();
}

} // namespace
