/*
 * Drives ExcludedAppsView over a temporary applications folder holding two desktop files and a
 * fixed list of open windows. Its state is read back through the section's labels and the add
 * menu. Adding an app from the menu saves it to the settings the fixture shares and takes it out
 * of the menu. Removing it brings the empty-list message back. The chooser path goes through the
 * fixture's chooser, whose pick the test sets beforehand and whose show count it reads.
 */
#include "DesktopFiles.h"
#include "RemoveSymbol.h"
#include "SettingsFixture.h"
#include "common/QtPrinters.h"
#include "ui/kit/TintedLabel.h"
#include "ui/settings/SettingsSection.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class ExcludedAppsViewTest : public testing::Test, public SettingsFixture
{
protected:
    ExcludedAppsViewTest()
    {
        // The desktop files go under this folder, and the same path is handed to privacyServices
        // as where installed apps are found.
        QDir().mkpath(applications());
        install(u"org.keepassxc.KeePassXC"_s, "KeePassXC", "keepassxc");
        install(u"firefox-esr"_s, "Firefox ESR", "Navigator");
        // One window carries the Navigator class that Firefox ESR's desktop file declares; the
        // other carries quillmoor's own class, and only Firefox ESR is expected under open apps.
        running.open = {
            AppWindow{.id = 1, .instanceName = u"navigator"_s, .className = u"Navigator"_s},
            AppWindow{.id = 2, .instanceName = u"quillmoor"_s, .className = u"quillmoor"_s}};
        tab = std::make_unique<ExcludedAppsView>(privacyServices(applications()));
        tab->show();
    }

    QString applications() const { return folder.path() + u"/applications"_s; }

    void install(const QString &id, const char *name, const char *wmClass)
    {
        installDesktopFile(applications(), id, name, wmClass);
    }

    QStringList menuTexts() const
    {
        // Refilled before every read so the texts follow whatever was added or removed since the
        // last one.
        tab->fillMenu();
        QStringList texts;
        for (const QAction *action : tab->menu()->actions())
            texts.append(action->text().isEmpty() ? u"—"_s : action->text());
        return texts;
    }

    QAction *menuItem(const QString &text) const
    {
        tab->fillMenu();
        for (QAction *action : tab->menu()->actions()) {
            if (action->text() == text)
                return action;
        }
        return nullptr;
    }

    QStringList rowTexts() const
    {
        QStringList texts;
        for (const QLabel *label : tab->section()->findChildren<QLabel *>()) {
            // Only labels visible within the tab and holding text count, and the section's header
            // and footer are left out so only row content remains.
            if (label->isVisibleTo(tab.get()) && !label->text().isEmpty() &&
                label != tab->section()->headerText() && label != tab->section()->footerText())
                texts.append(label->text());
        }
        return texts;
    }

    std::unique_ptr<ExcludedAppsView> tab;
};

TEST_F(ExcludedAppsViewTest, AnEmptyListSaysEverythingIsKeptAndOffersWhatIsInstalledAndOpen)
{
    EXPECT_EQ(rowTexts(), (QStringList{u"No apps are ignored. Everything you copy is kept."_s}));
    // KeePassXC is offered as a password manager, Firefox ESR as an open app because a window has
    // its class, and the window with quillmoor's class is not offered at all.
    EXPECT_EQ(menuTexts(),
              (QStringList{u"Password managers on this Mac"_s, u"KeePassXC"_s, u"Open apps"_s,
                           u"Firefox ESR"_s, u"—"_s, u"Choose from Applications…"_s}));
}

TEST_F(ExcludedAppsViewTest, AnAddedAppIsListedSavedAndLeavesTheMenu)
{
    menuItem(u"KeePassXC"_s)->trigger();
    QApplication::processEvents();
    EXPECT_EQ(rowTexts(), (QStringList{u"KeePassXC"_s, u"org.keepassxc.keepassxc"_s}));
    EXPECT_TRUE(ExcludedApps::load(settings).excludes(u"org.keepassxc.KeePassXC"_s));
    // Once KeePassXC is excluded, it and its password-manager heading drop out of the menu,
    // leaving only the open apps and the chooser item.
    EXPECT_EQ(menuTexts(), (QStringList{u"Open apps"_s, u"Firefox ESR"_s, u"—"_s,
                                        u"Choose from Applications…"_s}));

    QToolButton *remove = nullptr;
    // The remove button is found by its accessible name, which carries the app's name.
    for (QToolButton *button : tab->section()->findChildren<QToolButton *>()) {
        if (button->accessibleName() == u"Stop ignoring KeePassXC"_s)
            remove = button;
    }
    ASSERT_TRUE(remove);
    EXPECT_TRUE(showsAFilledMinus(*remove));
    remove->click();
    QApplication::processEvents();
    EXPECT_TRUE(ExcludedApps::load(settings).apps().isEmpty());
    EXPECT_EQ(rowTexts(), (QStringList{u"No apps are ignored. Everything you copy is kept."_s}));
}

TEST_F(ExcludedAppsViewTest, TheChooserAddsWhatItPicksAndDropsWhatIsNoApplication)
{
    // The chooser returns this path when shown; a desktop file exists there, so the app is added
    // with the name read from it.
    chooser->pick = applications() + u"/firefox-esr.desktop"_s;
    menuItem(u"Choose from Applications…"_s)->trigger();
    QApplication::processEvents();
    EXPECT_EQ(capture.exclusions().apps(),
              (QList<ExcludedApp>{{u"firefox-esr"_s, u"Firefox ESR"_s}}));

    // A path with no desktop file behind it adds nothing, yet the chooser is still shown a second
    // time.
    chooser->pick = folder.path() + u"/missing.desktop"_s;
    menuItem(u"Choose from Applications…"_s)->trigger();
    EXPECT_EQ(capture.exclusions().apps().size(), 1);
    EXPECT_EQ(chooser->shown, 2);
}

} // namespace
