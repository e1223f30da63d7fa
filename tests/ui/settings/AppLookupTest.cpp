/*
 * Tests how the settings name apps to exclude from capture. A fixture installs desktop files into
 * a temporary applications folder and scans them. It describes open windows through a fake list of
 * running applications, and passes the app's own id so it is left out. The tests match open
 * windows to desktop files, hide apps already ignored, suggest installed apps, and turn a picked
 * desktop file into an id and name.
 */
#include "ui/settings/model/AppLookup.h"

#include "DesktopFiles.h"
#include "common/QtPrinters.h"
#include "fakes/FakeRunningApplications.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class AppLookupTest : public testing::Test
{
protected:
    // Each install writes a desktop file with the given id, display name and window class.
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(applications()));
        install(u"org.keepassxc.KeePassXC"_s, "KeePassXC", "keepassxc");
        install(u"firefox-esr"_s, "Firefox ESR", "Navigator");
        install(u"org.gnome.TextEditor"_s, "Text Editor", "gnome-text-editor");
        install(u"quillmoor"_s, "Quillmoor", "quillmoor");
    }

    QString applications() const { return folder.path() + u"/applications"_s; }

    void install(const QString &id, const char *name, const char *wmClass)
    {
        installDesktopFile(applications(), id, name, wmClass);
    }

    AppLookup lookup() const
    {
        return AppLookup(DesktopEntries::scan({applications()}), running, u"quillmoor"_s);
    }

    // The instance name is the class in lower case, as the window would report it.
    static AppWindow window(const char *className, quint32 id)
    {
        return AppWindow{.id = id,
                         .instanceName = QString::fromLatin1(className).toLower(),
                         .className = QString::fromLatin1(className)};
    }

    QTemporaryDir folder;
    FakeRunningApplications running;
};

TEST_F(AppLookupTest, OpenAppsAreNamedByTheirDesktopFilesOnceEachAndOursIsLeftOut)
{
    // The two windows of one class give one entry, and two classes differing only in letter case
    // collapse to one. Our own window is dropped. A class with no desktop file is named by the
    // class itself. The expected list runs in display-name order, not window order.
    running.open = {window("Navigator", 1),         window("Navigator", 2),  window("quillmoor", 3),
                    window("Gnome-text-editor", 4), window("Xterm-like", 5), window("KeePassXC", 6),
                    window("keepassxc", 7)};
    const QList<ExcludedApp> apps = lookup().runningApps(ExcludedApps());
    EXPECT_EQ(apps, (QList<ExcludedApp>{{u"firefox-esr"_s, u"Firefox ESR"_s},
                                        {u"org.keepassxc.KeePassXC"_s, u"KeePassXC"_s},
                                        {u"org.gnome.TextEditor"_s, u"Text Editor"_s},
                                        {u"Xterm-like"_s, u"Xterm-like"_s}}));
}

TEST_F(AppLookupTest, IgnoredAppsAreNotOfferedAgainInAnyLetterCase)
{
    running.open = {window("Navigator", 1), window("KeePassXC", 2)};
    // The ignored id differs from the desktop-file id only in letter case, yet it still hides the
    // app from both the running list and the suggestions.
    const ExcludedApps ignored({{u"ORG.KEEPASSXC.KEEPASSXC"_s, u"KeePassXC"_s}});
    EXPECT_EQ(lookup().runningApps(ignored),
              (QList<ExcludedApp>{{u"firefox-esr"_s, u"Firefox ESR"_s}}));
    EXPECT_TRUE(lookup().installedSuggestions(ignored).isEmpty());
}

TEST_F(AppLookupTest, InstalledPasswordManagersKeepTheBuiltInIdAndTakeTheDesktopName)
{
    // The suggestion keeps its built-in lower-case id and takes its name from the desktop file,
    // and excluding it still matches the mixed-case desktop-file id.
    EXPECT_EQ(lookup().installedSuggestions(ExcludedApps()),
              (QList<ExcludedApp>{{u"org.keepassxc.keepassxc"_s, u"KeePassXC"_s}}));
    // Capture's identifier for its windows is the desktop-file id, which it matches.
    EXPECT_TRUE(ExcludedApps(lookup().installedSuggestions(ExcludedApps()))
                    .excludes(u"org.keepassxc.KeePassXC"_s));
}

TEST_F(AppLookupTest, APickedDesktopFileGivesItsIdOrNothing)
{
    QDir().mkpath(applications() + u"/vendor"_s);
    install(u"vendor/tool"_s, "Vendor Tool", "tool");
    QFile notAnApp(folder.path() + u"/link.desktop"_s);
    ASSERT_TRUE(notAnApp.open(QIODevice::WriteOnly));
    notAnApp.write("[Desktop Entry]\nType=Link\nName=Home\nURL=https://example.org\n");
    notAnApp.close();
    QFile elsewhere(folder.path() + u"/Loose.App.desktop"_s);
    ASSERT_TRUE(elsewhere.open(QIODevice::WriteOnly));
    elsewhere.write("[Desktop Entry]\nType=Application\nName=Loose\nExec=true\n");
    elsewhere.close();

    const QStringList dirs{applications()};
    // A file inside a scanned folder takes its relative path as id, with folder separators turned
    // into dashes, as in vendor/tool giving vendor-tool. A file outside every folder takes its
    // base name. A Link-type entry or a missing file gives nothing.
    EXPECT_EQ(AppLookup::fromDesktopFile(applications() + u"/firefox-esr.desktop"_s, dirs),
              (ExcludedApp{u"firefox-esr"_s, u"Firefox ESR"_s}));
    EXPECT_EQ(AppLookup::fromDesktopFile(applications() + u"/vendor/tool.desktop"_s, dirs),
              (ExcludedApp{u"vendor-tool"_s, u"Vendor Tool"_s}));
    EXPECT_EQ(AppLookup::fromDesktopFile(elsewhere.fileName(), dirs),
              (ExcludedApp{u"Loose.App"_s, u"Loose"_s}));
    EXPECT_EQ(AppLookup::fromDesktopFile(notAnApp.fileName(), dirs), std::nullopt);
    EXPECT_EQ(AppLookup::fromDesktopFile(folder.path() + u"/missing.desktop"_s, dirs),
              std::nullopt);
}

} // namespace
