#include "common/Eventually.h"
#include "shell/PanelFixture.h"
#include "ui/shell/ShellRegistry.h"
#include "ui/skills/SkillsWindow.h"

#include <QDir>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The skills window as the program registers it: "Show in File Manager" reaches the
// desktop. With no file manager on the bus to show the skill, its folder's parent opens.
TEST(SkillsScreen, ShowInFileManagerReachesTheDesktop)
{
    QTemporaryDir home;
    const QString skills = home.filePath(QStringLiteral(".agents/skills"));
    ASSERT_TRUE(QDir().mkpath(skills + QStringLiteral("/review")));
    const QByteArray previousHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    {
        PanelFixture fixture;
        ShellRegistry registry;
        registerScreens(registry);
        const ShellRegistry::WindowMaker *make = registry.window(QStringLiteral("skills"));
        ASSERT_TRUE(make);
        std::unique_ptr<QWidget> window((*make)(fixture.context));
        window->show();
        auto *shown = qobject_cast<SkillsWindow *>(window.get());
        ASSERT_TRUE(shown && shown->view());
        std::unique_ptr<QMenu> menu(shown->view()->menuFor(InstalledSkill{.name = "review"}));
        ASSERT_FALSE(menu->actions().isEmpty());
        menu->actions().first()->trigger();
        EXPECT_TRUE(eventually([&] {
            return fixture.opener.launched == QList<QUrl>{QUrl::fromLocalFile(skills)};
        })) << "opened: "
            << fixture.opener.launched.size();
    }
    qputenv("HOME", previousHome);
}

} // namespace
