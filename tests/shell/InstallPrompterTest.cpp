/*
 * Tests how pending install requests become desktop notifications and how a click or an opened
 * address leads to one request. Each fixture opens an in-memory library store over a temporary
 * folder and builds a library model on it, plus a prompter that posts through fake notifications.
 * Once start is given the model's install list, later changes to that list are announced too.
 * Notification keys are "install-" followed by the request id. The prompter's address carries id,
 * owner and repo as query items under its own scheme and host.
 */
#include "ui/shell/InstallPrompter.h"

#include "fakes/FakeNotifications.h"
#include "library/InstallRequests.h"
#include "library/LibraryModel.h"
#include "store/LibraryStore.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

// Builds a request with a fixed timestamp text. Owner and repo have defaults, so most tests vary
// only the id.
InstallRequest request(const QString &id, const QString &owner = QStringLiteral("ada"),
                       const QString &repo = QStringLiteral("skills"))
{
    return {id, owner, repo, QStringLiteral("2026-01-01T00:00:00.000Z")};
}

class InstallPrompterTest : public testing::Test
{
protected:
    QTemporaryDir folder;
    // Members are initialised in declaration order, so the folder exists before the store opens in
    // it, the store before the model uses it, and the notifications before the prompter takes
    // them.
    std::unique_ptr<LibraryStore> store = LibraryStore::openInMemory(folder.path());
    LibraryModel model{*store, std::nullopt, {}};
    FakeNotifications notifications;
    InstallPrompter prompter{notifications};
};

TEST_F(InstallPrompterTest, EachRequestIsAnnouncedOnceWhileItStaysPending)
{
    model.setInstallRequests({request(QStringLiteral("r1"))});
    prompter.start(model.installs());
    ASSERT_EQ(notifications.posted.size(), 1);
    // r1 leaves the list and comes back, as when the engine's next list still holds it.
    model.setInstallRequests({});
    // The refill posts only r2, giving two notifications in all. r1 is remembered even though it
    // left the list in between.
    model.setInstallRequests({request(QStringLiteral("r1")), request(QStringLiteral("r2"))});
    ASSERT_EQ(notifications.posted.size(), 2);
    EXPECT_EQ(notifications.posted.at(0).key, QStringLiteral("install-r1"));
    EXPECT_EQ(notifications.posted.at(1).key, QStringLiteral("install-r2"));
    EXPECT_EQ(notifications.posted.at(0).title,
              QStringLiteral("Install a skill from your iPhone?"));
    EXPECT_EQ(notifications.posted.at(0).body,
              QStringLiteral("ada/skills — click to review what it contains before installing."));
}

TEST_F(InstallPrompterTest, ARefusedRequestIsNotAskedAboutAgain)
{
    // Permission is refused while r1 is first seen, so r1 is not posted and is not asked about
    // again. When r2 arrives, authorization is asked a second time, and only r2 is posted.
    notifications.granted = false;
    model.setInstallRequests({request(QStringLiteral("r1"))});
    prompter.start(model.installs());
    notifications.granted = true;
    model.setInstallRequests({request(QStringLiteral("r1")), request(QStringLiteral("r2"))});
    EXPECT_EQ(notifications.authorizations, 2);
    ASSERT_EQ(notifications.posted.size(), 1);
    EXPECT_EQ(notifications.posted.first().key, QStringLiteral("install-r2"));
}

TEST_F(InstallPrompterTest, TheAddressCarriesTheRequestWhateverItsText)
{
    // The id, owner and repo hold characters that have meaning in a URL query or in markup. Each
    // query item, fully decoded, must give back the exact text.
    const InstallRequest odd =
        request(QStringLiteral("a&b=c"), QStringLiteral("<b>ev#il</b>"), QStringLiteral("r?x"));
    const QUrlQuery query(InstallPrompter::url(odd));
    EXPECT_EQ(InstallPrompter::url(odd).scheme(), QStringLiteral("quillmoor"));
    EXPECT_EQ(InstallPrompter::url(odd).host(), QStringLiteral("install"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("id"), QUrl::FullyDecoded), odd.id);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("owner"), QUrl::FullyDecoded), odd.owner);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("repo"), QUrl::FullyDecoded), odd.repo);
}

TEST_F(InstallPrompterTest, AClickGivesTheRequestsAddress)
{
    model.setInstallRequests({request(QStringLiteral("r1"))});
    prompter.start(model.installs());
    QSignalSpy clicked(&prompter, &InstallPrompter::clicked);
    // A key that matches no pending request emits nothing, so exactly one clicked signal is seen,
    // carrying r1's encoded address.
    notifications.click(QStringLiteral("install-unknown"));
    notifications.click(QStringLiteral("install-r1"));
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked.first().first().toString(),
              QStringLiteral("quillmoor://install?id=r1&owner=ada&repo=skills"));
}

struct OpenCase
{
    const char *name;
    QString url;
    bool opens;
};

void PrintTo(const OpenCase &c, std::ostream *os)
{
    *os << c.name;
}

// Adds a table parameter to the prompter fixture, so every address runs against fresh pending
// requests r1 and r2.
class OpenTable : public InstallPrompterTest, public testing::WithParamInterface<OpenCase>
{};

TEST_P(OpenTable, OnlyAPendingRequestIsOpened)
{
    model.setInstallRequests({request(QStringLiteral("r1")), request(QStringLiteral("r2"))});
    QSignalSpy opened(&prompter, &InstallPrompter::installOpened);
    // An address opens only when it has the expected scheme and host and its first id names a
    // pending request. The model then targets r2, and the pending list drops from two requests to
    // one. In every other case the model has no target and both requests remain.
    prompter.open(QUrl(GetParam().url), model.installs());
    EXPECT_EQ(opened.size(), GetParam().opens ? 1 : 0);
    if (GetParam().opens) {
        ASSERT_TRUE(model.installTarget());
        EXPECT_EQ(model.installTargetRequest(), QStringLiteral("r2"));
        EXPECT_EQ(model.installRequests().size(), 1);
    } else {
        EXPECT_FALSE(model.installTarget());
        EXPECT_EQ(model.installRequests().size(), 2);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, OpenTable,
    testing::Values(OpenCase{"Pending", "quillmoor://install?id=r2", true},
                    OpenCase{"FirstIdCounts", "quillmoor://install?id=r2&id=r1", true},
                    OpenCase{"Resolved", "quillmoor://install?id=gone", false},
                    OpenCase{"NoId", "quillmoor://install?owner=ada", false},
                    OpenCase{"EmptyId", "quillmoor://install?id=", false},
                    OpenCase{"OtherHost", "quillmoor://auth?id=r2", false},
                    OpenCase{"OtherScheme", "https://install?id=r2", false}),
    [](const testing::TestParamInfo<OpenCase> &info) { return info.param.name; });

} // namespace
