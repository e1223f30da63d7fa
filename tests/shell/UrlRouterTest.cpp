#include "ui/shell/UrlRouter.h"

#include "fakes/FakeUrlOpener.h"
#include "library/LibraryModel.h"
#include "shell/LogLines.h"
#include "store/LibraryStore.h"
#include "sync/Task.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct RouteCase
{
    const char *name;
    QString text;
    // "install", "ignored", or the reason of a refusal.
    QString outcome;
    // What the log line shows of the address, for refusals.
    QString shown;
};

void PrintTo(const RouteCase &c, std::ostream *os)
{
    *os << c.name;
}

class UrlRouterFixture
{
public:
    UrlRouterFixture()
    {
        router.start(&model);
        router.setInstallHandler(
            [this](const QUrl &url, LibraryModel &) { installs.append(url.toString()); });
    }

    QTemporaryDir folder;
    std::unique_ptr<LibraryStore> store = LibraryStore::openInMemory(folder.path());
    LibraryModel model{*store, std::nullopt, {}};
    FakeUrlOpener opener;
    URLRouter router{opener};
    QStringList installs;
};

class RouteTable : public testing::TestWithParam<RouteCase>
{};

TEST_P(RouteTable, RoutesOrRefusesWithItsReason)
{
    const RouteCase &c = GetParam();
    UrlRouterFixture fixture;
    LogLines log;
    fixture.router.route(c.text);
    if (c.outcome == u"install") {
        EXPECT_EQ(fixture.installs, QStringList{c.text});
        return;
    }
    EXPECT_TRUE(fixture.installs.isEmpty());
    if (c.outcome == u"ignored") {
        EXPECT_FALSE(log.joined().contains(u"refused")) << log.joined().toStdString();
        return;
    }
    EXPECT_TRUE(log.joined().contains(QStringLiteral("url refused (") + c.outcome +
                                      QStringLiteral("): ") + c.shown))
        << log.joined().toStdString();
    EXPECT_FALSE(log.joined().contains(u"secret")) << "the query or user-info reached the log";
}

const QString longText =
    QStringLiteral("quillmoor://install?id=") + QString(URLRouter::lengthLimit, u'x');

INSTANTIATE_TEST_SUITE_P(
    Table, RouteTable,
    testing::Values(
        RouteCase{"Install", "quillmoor://install?id=X", "install", {}},
        RouteCase{"InstallWithPath", "quillmoor://install/?id=X&owner=a&repo=b", "install", {}},
        RouteCase{"AuthWithoutSignIn", "quillmoor://auth?code=secret", "ignored", {}},
        RouteCase{"BadPercent", "quillmoor://%zz?code=secret", "malformed", "quillmoor://%zz"},
        RouteCase{"CapitalScheme", "QUILLMOOR://auth?code=secret", "wrong scheme",
                  "QUILLMOOR://auth"},
        RouteCase{"OtherScheme", "https://auth?code=secret", "wrong scheme", "https://auth"},
        RouteCase{"CapitalHost", "quillmoor://AUTH?code=secret", "wrong host", "quillmoor://AUTH"},
        RouteCase{"OtherHost", "quillmoor://settings?code=secret", "wrong host",
                  "quillmoor://settings"},
        RouteCase{"NoHost", "quillmoor:auth?code=secret", "wrong scheme", "quillmoor://"},
        RouteCase{"OtherSchemeWithPassword", "https://alice:secret@example.com/?code=secret",
                  "wrong scheme", "https://example.com"},
        RouteCase{"PasswordHoldingAt", "quillmoor://alice:p@ss-secret@auth?code=secret",
                  "malformed", "quillmoor://auth"},
        // The host is compared without the user information or the port around it.
        RouteCase{"InstallWithPassword", "quillmoor://alice:secret@install?id=X", "install", {}},
        RouteCase{"InstallWithPort", "quillmoor://install:443?id=X", "install", {}},
        RouteCase{"AuthWithPortWithoutSignIn", "quillmoor://auth:1?code=secret", "ignored", {}},
        RouteCase{"OtherHostWithPort", "quillmoor://settings:1?code=secret", "wrong host",
                  "quillmoor://settings"},
        RouteCase{"ControlCharacter", "quillmoor://auth?code=secret\n", "control characters",
                  "quillmoor://auth"},
        RouteCase{"TooLong", longText, "too long", "quillmoor://install"}),
    [](const testing::TestParamInfo<RouteCase> &info) { return info.param.name; });

TEST(UrlRouter, AnAuthAddressCompletesTheWaitingSignInWithTheWholeAddress)
{
    UrlRouterFixture fixture;
    QFuture<QString> signIn =
        fixture.router.signInInBrowser(QUrl(QStringLiteral("https://example.com/start")));
    ASSERT_EQ(fixture.opener.launched.size(), 1);
    fixture.router.route(QStringLiteral("quillmoor://auth?code=abc&state=1"));
    ASSERT_TRUE(signIn.isFinished());
    EXPECT_EQ(signIn.result(), QStringLiteral("quillmoor://auth?code=abc&state=1"));
    EXPECT_FALSE(fixture.router.signInWaiting());
}

TEST(UrlRouter, OfTwoSignInsTheFirstFails)
{
    UrlRouterFixture fixture;
    QFuture<QString> first =
        fixture.router.signInInBrowser(QUrl(QStringLiteral("https://example.com/a")));
    QFuture<QString> second =
        fixture.router.signInInBrowser(QUrl(QStringLiteral("https://example.com/b")));
    EXPECT_TRUE(first.isCanceled());
    EXPECT_THROW(TaskDetail::takeResult(first), FutureCanceled);
    fixture.router.route(QStringLiteral("quillmoor://auth?code=z"));
    EXPECT_EQ(second.result(), QStringLiteral("quillmoor://auth?code=z"));
}

TEST(UrlRouter, OnlySecurePagesAreOpenedForSignIn)
{
    UrlRouterFixture fixture;
    for (const char *page : {"file:///etc/passwd", "http://example.com/a", "ftp://example.com"}) {
        QFuture<QString> refused = fixture.router.signInInBrowser(QUrl(QString::fromLatin1(page)));
        EXPECT_THROW(refused.waitForFinished(), std::invalid_argument) << page;
    }
    EXPECT_TRUE(fixture.opener.launched.isEmpty());
    QFuture<QString> loopback =
        fixture.router.signInInBrowser(QUrl(QStringLiteral("http://127.0.0.1:8080/a")));
    EXPECT_EQ(fixture.opener.launched.size(), 1);
    fixture.router.cancelSignIn();
    EXPECT_TRUE(loopback.isCanceled());
}

TEST(UrlRouter, AnInstallAddressAfterTheModelHasGoneIsIgnored)
{
    FakeUrlOpener opener;
    URLRouter router(opener);
    QStringList installs;
    router.setInstallHandler(
        [&](const QUrl &url, LibraryModel &) { installs.append(url.toString()); });
    {
        QTemporaryDir folder;
        std::unique_ptr<LibraryStore> store = LibraryStore::openInMemory(folder.path());
        LibraryModel model(*store, std::nullopt, {});
        router.start(&model);
    }
    router.route(QStringLiteral("quillmoor://install?id=X"));
    EXPECT_TRUE(installs.isEmpty());
}

} // namespace
