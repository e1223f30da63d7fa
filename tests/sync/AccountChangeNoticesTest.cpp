#include "SyncTestSupport.h"
#include "api/BrowserSignIn.h"
#include "api/WireClip.h"
#include "server/HttpProbe.h"

#include <atomic>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Signs the device's engine in through the browser hand-off, as the user who picks the
// development provider's login.
void signInByBrowser(Device &device, const ServerProcess &server, const QString &login)
{
    const QString verifier = BrowserSignIn::makeVerifier();
    const QUrl page = settled(device.engine->startBrowserSignIn(
        BrowserSignIn::Provider::Google, BrowserSignIn::challenge(verifier)));
    HttpProbe browser(server.baseUrl());
    const QString callback =
        QString::fromLatin1(browser.get(page.toString() + u"?login="_s + login).header("Location"));
    const BrowserSignIn::Outcome outcome = BrowserSignIn::outcome(callback);
    ASSERT_EQ(outcome.kind, BrowserSignIn::Outcome::Case::Code) << callback.toStdString();
    settled(device.engine->finishBrowserSignIn(outcome.text, verifier));
}

// The change notices that reach a device's engine, counted on the engine's own thread, and
// how many had arrived when its account last ended.
struct NoticeCount
{
    explicit NoticeCount(Device &device)
    {
        SyncEngine *engine = device.engine.get();
        QObject::connect(
            engine, &SyncEngine::noticeReceived, engine, [this] { ++notices; },
            Qt::DirectConnection);
        QObject::connect(
            engine, &SyncEngine::accountChanged, engine,
            [this, engine] {
                if (!engine->account())
                    atAccountEnd = notices.load();
            },
            Qt::DirectConnection);
    }

    std::atomic<int> notices = 0;
    std::atomic<int> atAccountEnd = 0;
};

enum class Change { FromAnonymous, SignOutThenEmail, Browser };

struct AccountChange
{
    const char *name;
    Change change;
};

void PrintTo(const AccountChange &change, std::ostream *out)
{
    *out << change.name;
}

class NoticesFollowTheAccount : public testing::TestWithParam<AccountChange>
{
protected:
    NoticesFollowTheAccount()
    {
        // Neither a back-off nor a timer ever falls due: only a socket that the account
        // change itself opens can bring a notice.
        library.clock->holdWaitsFrom(2s);
    }

    bool anonymousFirst() const { return GetParam().change == Change::FromAnonymous; }

    void signInNewAccount(Device &device)
    {
        if (GetParam().change == Change::Browser)
            signInByBrowser(device, server, u"bob"_s);
        else
            signInByEmail(device, server, u"bob@example.com"_s);
    }

    void changeAccount()
    {
        if (GetParam().change == Change::SignOutThenEmail) {
            const int before = libraryNotices.notices;
            settled(library.engine->signOut());
            // The library goes on anonymously, greeted on that account's socket, before the
            // next sign-in ends that account too; otherwise whether that greeting counts
            // before or after the change is a matter of timing. A sign-in that overtakes the
            // anonymous session is the client tests' to check.
            ASSERT_TRUE(eventually([&] {
                const std::optional<AccountInfo> account = library.engine->account();
                return account && account->anonymous && libraryNotices.notices > before;
            })) << "signed out";
        }
        signInNewAccount(library);
    }

    // Pushes a clip through the API, as another device of that account would.
    static Clip pushThrough(Device &device, const QString &text)
    {
        const Clip clip = device.addText(text);
        settled(device.api.push({WireClip::pushing(clip)}));
        return clip;
    }

    // Filing would announce its work on the new account too, at a moment of its own.
    ServerProcess server{{u"--dev-provider"_s, u"--filer-delay"_s, u"3600000"_s}};
    Device library{server.baseUrl()};
    Device oldDevice{server.baseUrl()};
    Device newDevice{server.baseUrl()};
    NoticeCount libraryNotices{library};
    NoticeCount oldNotices{oldDevice};
};

TEST_P(NoticesFollowTheAccount, OnlyTheNewAccountsChangesWakeTheLibrary)
{
    ASSERT_TRUE(server.isRunning()) << server.errors().toStdString();
    // The old account survives the change unless it was an anonymous one, which the
    // sign-in merges into the new account.
    if (!anonymousFirst()) {
        signInByEmail(library, server, u"ann@example.com"_s);
        signInByEmail(oldDevice, server, u"ann@example.com"_s);
        oldDevice.start();
        ASSERT_TRUE(eventually([&] { return oldNotices.notices >= 1; })) << "greeted";
    }
    signInNewAccount(newDevice);
    library.start();
    ASSERT_TRUE(eventually([&] { return libraryNotices.notices >= 1; })) << "greeted";

    changeAccount();
    const int atChange = libraryNotices.atAccountEnd;
    ASSERT_TRUE(eventually([&] { return libraryNotices.notices >= atChange + 1; }))
        << "the new account's socket greets the library";

    if (!anonymousFirst()) {
        const int before = oldNotices.notices;
        pushThrough(oldDevice, u"pushed on the old account"_s);
        ASSERT_TRUE(eventually([&] { return oldNotices.notices > before; }))
            << "the old account's notice went out";
    }
    const Clip clip = pushThrough(newDevice, u"pushed on the new account"_s);
    ASSERT_TRUE(eventually([&] {
        return libraryNotices.notices >= atChange + 2 && library.store->clip(clip.id);
    })) << "a push on the new account starts a pass that brings the clip";
    EXPECT_EQ(libraryNotices.notices, atChange + 2)
        << "no notice of the old account reached the library after the change";
}

INSTANTIATE_TEST_SUITE_P(
    Changes, NoticesFollowTheAccount,
    testing::Values(AccountChange{"AnonymousToEmail", Change::FromAnonymous},
                    AccountChange{"SignOutThenAnotherByEmail", Change::SignOutThenEmail},
                    AccountChange{"AnotherByBrowser", Change::Browser}),
    [](const testing::TestParamInfo<AccountChange> &info) { return info.param.name; });

} // namespace
