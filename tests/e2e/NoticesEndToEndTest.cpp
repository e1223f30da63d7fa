#include "api/APIClient.h"
#include "api/FakeSecrets.h"
#include "common/Eventually.h"
#include "common/QtPrinters.h"
#include "e2e/ServerAccount.h"
#include "e2e/UserDesktop.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// This desktop's bus has no notification service: the request shows as the tray's balloon,
// and a click on it takes the user to the install.
TEST(NoticesEndToEnd, WithoutANotificationServiceAClickOnTheTrayBalloonOpensTheRequest)
{
    UserDesktop desktop;
    ASSERT_TRUE(desktop.fault().isEmpty()) << desktop.fault().toStdString();
    const QString address = QStringLiteral("ann@example.com");
    // Signed in on an earlier day, when the phone asked to install a skill.
    auto noKeyring = std::make_shared<FakeSecrets>();
    noKeyring->refuseWrites = true;
    ASSERT_TRUE(
        signInByEmail(desktop.server(),
                      {noKeyring, desktop.home().path(QStringLiteral("home/.local/share/Clip")),
                       QStringLiteral("desk")},
                      address));
    const QTemporaryDir phoneFolder;
    const ClientEnvironment phone{std::make_shared<FakeSecrets>(), phoneFolder.path(),
                                  QStringLiteral("phone")};
    ASSERT_TRUE(signInByEmail(desktop.server(), phone, address));
    ASSERT_TRUE(answered(APIClient(desktop.server().baseUrl(), phone)
                             .requestInstall(QStringLiteral("ada"), QStringLiteral("skills"))));

    std::unique_ptr<RunningQuillmoor> app = desktop.start();
    ASSERT_TRUE(desktop.trayIcon(*app)) << app->readLog().toStdString();
    std::optional<ProgramPopup> balloon;
    ASSERT_TRUE(eventually([&] {
        balloon = ProgramPopup::find(desktop.x11(), "quillmoor");
        return balloon.has_value();
    })) << app->readLog().toStdString();
    desktop.keepPictureOf(balloon->geometry, QStringLiteral("install-balloon"));
    EXPECT_FALSE(ShownWindow::titled(desktop.x11(), QStringLiteral("Quillmoor")));

    desktop.click(balloon->geometry.center());
    const std::optional<ShownWindow> library = desktop.waitForWindow(QStringLiteral("Quillmoor"));
    ASSERT_TRUE(library) << app->readLog().toStdString();
    // The install the balloon announced, over the library window.
    const std::optional<ShownWindow> install = desktop.waitForWindow(QStringLiteral("ada/skills"));
    ASSERT_TRUE(install) << app->readLog().toStdString();
    desktop.keepPictureOf(*library, QStringLiteral("install-from-balloon"));
}

} // namespace
