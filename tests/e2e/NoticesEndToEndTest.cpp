#include "api/APIClient.h"
#include "api/FakeSecrets.h"
#include "common/Eventually.h"
#include "common/QtPrinters.h"
#include "e2e/UserDesktop.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

template<typename T> bool answered(QFuture<T> future)
{
    if (!eventually([&] { return future.isFinished(); }))
        return false;
    try {
        future.waitForFinished();
    } catch (...) {
        return false;
    }
    return true;
}

// The newest sign-in code the server mailed to the address.
QString mailedCode(const ServerProcess &server, const QString &address)
{
    const QDir outbox(server.outboxFolder());
    static const QRegularExpression code(QStringLiteral(R"(code is (\d{6})\.)"));
    for (const QString &name : outbox.entryList(QDir::Files, QDir::Name | QDir::Reversed)) {
        QFile file(outbox.filePath(name));
        const QString message =
            file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        if (message.contains(QStringLiteral("To: ") + address))
            return code.match(message).captured(1);
    }
    return {};
}

// Signs in to the address by a mailed code, keeping the session in the folder given when
// the secrets refuse it, as the program does where no secret store runs.
bool signInByEmail(const ServerProcess &server, const ClientEnvironment &environment,
                   const QString &address)
{
    const APIClient client(server.baseUrl(), environment);
    return answered(client.ensureSession()) && answered(client.sendCode(address)) &&
           answered(client.verifyCode(address, mailedCode(server, address)));
}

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
