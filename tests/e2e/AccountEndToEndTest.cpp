#include "api/APIClient.h"
#include "api/FakeSecrets.h"
#include "common/Eventually.h"
#include "common/QtPrinters.h"
#include "e2e/ServerAccount.h"
#include "e2e/UserDesktop.h"
#include "store/Database.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The rows of one of the server's tables, of every account.
qint64 onServer(const ServerProcess &server, const QString &table)
{
    const auto database =
        Database::openFile(QDir(server.dataFolder()).filePath(QStringLiteral("server.sqlite")));
    return database->read([&](Connection &db) {
        return *db.firstRow(QStringLiteral("SELECT count(*) AS n FROM ") + table, {},
                            [](const Row &row) { return row.integer(QStringLiteral("n")); });
    });
}

// Signed in here on an earlier day, the user deletes the account on the phone. The program
// forgets the session the server refuses, keeps the library on this computer, and makes no
// new account to send it to, neither then nor after a restart.
TEST(AccountEndToEnd, AnAccountDeletedOnThePhoneLeavesTheLibraryHereAndOffTheServer)
{
    UserDesktop desktop;
    ASSERT_TRUE(desktop.fault().isEmpty()) << desktop.fault().toStdString();
    const QString address = QStringLiteral("ann@example.com");
    ASSERT_TRUE(desktop.signInBeforeStart(address));
    ASSERT_TRUE(desktop.addToLibrary(QStringLiteral("copied on an earlier day")));
    const QTemporaryDir phoneFolder;
    const ClientEnvironment phone{std::make_shared<FakeSecrets>(), phoneFolder.path(),
                                  QStringLiteral("phone")};
    ASSERT_TRUE(signInByEmail(desktop.server(), phone, address));
    ASSERT_TRUE(answered(APIClient(desktop.server().baseUrl(), phone).deleteAccount()));
    const qint64 accounts = onServer(desktop.server(), QStringLiteral("account"));
    // Where the program keeps its session without a secret store.
    const QString session = desktop.home().path(QStringLiteral("home/.local/share/Clip/.")) +
                            TokenStore::serviceFor(desktop.server().baseUrl());
    ASSERT_TRUE(QFile::exists(session));

    std::unique_ptr<RunningQuillmoor> app = desktop.start({QStringLiteral("--library")});
    const std::optional<ShownWindow> library = desktop.waitForWindow(QStringLiteral("Quillmoor"));
    ASSERT_TRUE(library) << app->readLog().toStdString();
    ASSERT_TRUE(eventually([&] {
        return app->readLog().contains(QStringLiteral("the server ended the session"));
    })) << app->log.toStdString();
    EXPECT_FALSE(QFile::exists(session)) << "the refused token is forgotten";
    desktop.keepPictureOf(*library, QStringLiteral("library-session-ended"));
    app.reset();

    app = desktop.start({QStringLiteral("--library")});
    ASSERT_TRUE(desktop.waitForWindow(QStringLiteral("Quillmoor"))) << app->readLog().toStdString();
    EXPECT_TRUE(eventually([&] { return app->readLog().contains(QStringLiteral("sync held")); }))
        << app->log.toStdString();
    EXPECT_EQ(onServer(desktop.server(), QStringLiteral("account")), accounts);
    EXPECT_EQ(onServer(desktop.server(), QStringLiteral("clip")), 0);
    EXPECT_EQ(desktop.libraryTexts(), QStringList{QStringLiteral("copied on an earlier day")});
}

} // namespace
