/*
 * Checks how ApplicationIdResolver turns a window's instance and class names into a desktop entry
 * identifier, using a fixed list of entries. It also checks that InstalledApplications finds an
 * application's name and icon by identifier. The list's order matters, because the earlier entry
 * wins when two claim the same class.
 */
#include "platform/ApplicationIdResolver.h"

#include "clips/SensitiveDetector.h"
#include "common/QtPrinters.h"
#include "platform/InstalledApplications.h"

#include <gtest/gtest.h>

namespace {

// As scanned: the user's folder first, so its entries win.
const QList<DesktopEntry> installed{
    {"org.keepassxc.KeePassXC", "KeePassXC", "keepassxc", "keepassxc"},
    {"firefox-esr", "Firefox ESR", "firefox-esr", ""},
    {"org.gnome.Terminal", "Terminal", "org.gnome.Terminal", "Gnome-terminal"},
    {"code", "Code", "vscode", "Code"},
    {"code-url-handler", "Code URL handler", "vscode", "Code"},
    {"org.mozilla.firefox", "Firefox (Flatpak)", "org.mozilla.firefox", "firefox"},
};

// One row: the window's instance and class names, and the identifier expected, or nullopt when
// nothing should resolve.
struct ResolveCase
{
    const char *name;
    QString instance;
    QString windowClass;
    std::optional<QString> expected;
};

TEST(ApplicationIdResolver, PrefersStartupWMClassThenFileNameThenTheClass)
{
    const ApplicationIdResolver resolver(installed);
    // Traced rows: class "Code" is claimed by both code entries and "code", first in the list,
    // wins. "XEyes" matches no entry, so the class itself comes back. With an empty class the
    // instance is used.
    const QList<ResolveCase> cases{
        {"startup class matches the instance", "keepassxc", "KeePassXC", "org.keepassxc.KeePassXC"},
        {"startup class matches the class ignoring case", "gnome-terminal-server", "Gnome-terminal",
         "org.gnome.Terminal"},
        {"file name matches the class", "Navigator", "firefox-esr", "firefox-esr"},
        {"startup class beats file name", "Navigator", "firefox", "org.mozilla.firefox"},
        {"first entry claiming a class wins", "code", "Code", "code"},
        {"no desktop file: the class", "xeyes", "XEyes", "XEyes"},
        {"no class: the instance", "lonely", "", "lonely"},
        {"nothing to go by", "", "", std::nullopt},
    };
    for (const ResolveCase &test : cases) {
        // All rows share one assertion, so the trace names the failing row.
        SCOPED_TRACE(test.name);
        const AppWindow window{.instanceName = test.instance, .className = test.windowClass};
        EXPECT_EQ(resolver.identifierFor(window), test.expected);
    }
}

TEST(ApplicationIdResolver, PasswordManagerResolvesToAConcealedSource)
{
    const ApplicationIdResolver resolver(installed);
    const AppWindow keepass{.instanceName = "keepassxc", .className = "KeePassXC"};
    // The identifier is dereferenced unchecked; the first test shows this same window resolves to
    // one.
    EXPECT_TRUE(SensitiveDetector::concealedSources().contains(*resolver.identifierFor(keepass)));
}

TEST(InstalledApplications, FindsNameAndIconByIdentifier)
{
    const InstalledApplications applications(installed);
    EXPECT_EQ(applications.find(QStringLiteral("org.gnome.Terminal")),
              (InstalledApplication{"Terminal", "org.gnome.Terminal"}));
    EXPECT_EQ(applications.find(QStringLiteral("XEyes")), std::nullopt);
    // Lookup is case-sensitive: the lowercased identifier finds nothing.
    EXPECT_EQ(applications.find(QStringLiteral("org.gnome.terminal")), std::nullopt);

    // The same object is checked again through its ApplicationIndex base.
    const ApplicationIndex &index = applications;
    EXPECT_EQ(index.applicationName(QStringLiteral("org.gnome.Terminal")),
              QStringLiteral("Terminal"));
    EXPECT_EQ(index.applicationName(QStringLiteral("XEyes")), std::nullopt);
    EXPECT_EQ(index.iconName(QStringLiteral("org.gnome.Terminal")),
              QStringLiteral("org.gnome.Terminal"));
    EXPECT_EQ(index.iconName(QStringLiteral("XEyes")), std::nullopt);
}

} // namespace
