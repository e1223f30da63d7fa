#include "RemoveSymbol.h"
#include "ShownTexts.h"
#include "api/APIClient.h"
#include "api/FakeSecrets.h"
#include "api/SyncError.h"
#include "base/SecureRandom.h"
#include "common/QtPrinters.h"
#include "fakes/FakeSaveDialog.h"
#include "library/LibraryTestSupport.h"
#include "ui/settings/AccountView.h"
#include "ui/settings/LibrarySettingsView.h"
#include "ui/settings/SiteRulesSection.h"
#include "ui/settings/model/AccountDeletion.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The Account and Library tabs over a library signed in to the real server.
class SettingsServerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning()) << server.errors().toStdString();
        library.makeModel(server.baseUrl());
        settled(model().sendCode(address).future());
        settled(model().sync()->signIn(address, mailedCode(server, address)));
        // The model takes the account from the engine's state as its first pass ends.
        model().startSync();
        ASSERT_TRUE(eventually([&] { return AccountDeletion::signedIn(model().account()); }));
    }

    LibraryModel &model() { return *library.model; }

    // Another client holding the account's token as it is now.
    std::unique_ptr<APIClient> viewer()
    {
        auto secrets = std::make_shared<FakeSecrets>(*library.secrets);
        return std::make_unique<APIClient>(
            server.baseUrl(), ClientEnvironment{secrets, library.folder.path(), u"viewer"_s});
    }

    std::unique_ptr<AccountView> accountView()
    {
        auto tab = std::make_unique<AccountView>(model().syncState(), model().serverOperations(),
                                                 [] { return new QLabel(u"form"_s); });
        tab->confirm = [](QWidget *) { return true; };
        tab->show();
        return tab;
    }

    ServerProcess server;
    ModelFixture library;
    const QString address = u"ada@example.com"_s;
};

TEST_F(SettingsServerTest, DeletingTheAccountEmptiesTheLibraryAndTheServerAccount)
{
    model().ingest(ModelFixture::textCopy(u"a clip to lose"_s));
    ASSERT_TRUE(eventually([&] { return !model().clips().isEmpty(); }));
    const std::unique_ptr<APIClient> before = viewer();
    ASSERT_EQ(settled(before->account()).email, address);

    const std::unique_ptr<AccountView> tab = accountView();
    tab->deleteButton()->click();
    EXPECT_FALSE(tab->deleteButton()->isEnabled());
    ASSERT_TRUE(eventually([&] { return !tab->deletion().isBusy(); }));

    EXPECT_EQ(tab->deletion().error(), QString());
    // Signed out: the engine may already have begun the fresh anonymous session.
    EXPECT_FALSE(AccountDeletion::signedIn(model().account()));
    EXPECT_TRUE(eventually([&] { return model().clips().isEmpty(); }));
    EXPECT_EQ(library.store->exportable().size(), 0);
    EXPECT_TRUE(shownTexts(*tab).contains(u"form"_s));
    try {
        settled(before->account());
        ADD_FAILURE() << "the server still knows the account";
    } catch (const SyncError &error) {
        EXPECT_EQ(error.status(), 401);
    }
}

TEST_F(SettingsServerTest, AnAccountDeletedWhoseLibraryStaysSaysSoWhereTheFormIs)
{
    model().ingest(ModelFixture::textCopy(u"a clip that stays"_s));
    ASSERT_TRUE(eventually([&] { return !model().clips().isEmpty(); }));
    library.forbidDeletes();

    const std::unique_ptr<AccountView> tab = accountView();
    tab->deleteButton()->click();
    ASSERT_TRUE(eventually([&] { return !tab->deletion().isBusy(); }));

    const QString message =
        u"Your account was deleted, but the library on this device could not be erased."_s;
    EXPECT_EQ(tab->deletion().error(), message);
    EXPECT_FALSE(AccountDeletion::signedIn(model().account()));
    // A row added to a shown section is shown by a queued call.
    EXPECT_TRUE(eventually([&] { return shownTexts(*tab).contains(message); }));
    EXPECT_EQ(library.store->exportable().size(), 1);

    // A late report of the old account from the engine makes the layout twice more.
    model().setAccount(AccountInfo{.email = address, .anonymous = false});
    model().setAccount(std::nullopt);
    QCoreApplication::processEvents();
    EXPECT_EQ(shownTexts(*tab).count(message), 1);
}

// Deleted on another device: the server refuses the session, and the tab shows the sign-in
// form with why the library stayed, also after a restart.
TEST_F(SettingsServerTest, AnAccountDeletedElsewhereShowsTheFormAndWhyTheLibraryStayed)
{
    const std::unique_ptr<AccountView> tab = accountView();
    ASSERT_TRUE(tab->signOutButton());
    settled(viewer()->deleteAccount());
    // A copy wakes a pass, which meets the refusal.
    model().ingest(ModelFixture::textCopy(u"a clip that stays"_s));

    const QString message = u"Your session ended: the account was deleted or signed out "
                            u"elsewhere. The library stays on this device until you sign in."_s;
    EXPECT_TRUE(eventually([&] { return shownTexts(*tab).contains(message); }));
    EXPECT_TRUE(tab->signInForm());
    EXPECT_EQ(model().syncError(), std::nullopt);

    library.makeModel(server.baseUrl());
    model().startSync();
    const std::unique_ptr<AccountView> again = accountView();
    EXPECT_TRUE(eventually([&] { return shownTexts(*again).contains(message); }))
        << "after a restart";
    EXPECT_EQ(library.store->exportable().size(), 1);
}

// Started while the keyring keeps the signed-in account's token and cannot give it: the tab
// says why no account shows, in the sign-in form's words, instead of offering the form; once
// the keyring gives the token the account shows.
TEST_F(SettingsServerTest, AKeyringThatCannotGiveTheTokenIsNamedInsteadOfTheForm)
{
    for (const auto &[state, words] :
         {std::pair{&FakeSecrets::locked, u"Your keyring is locked. Unlock it, then try again."_s},
          std::pair{&FakeSecrets::silent,
                    u"Your keyring isn't answering. Try again in a moment."_s}}) {
        const QString advice = words;
        SCOPED_TRACE(advice.toStdString());
        library.secrets.get()->*state = true;
        library.makeModel(server.baseUrl());
        const std::unique_ptr<AccountView> tab = accountView();
        model().startSync();

        ASSERT_TRUE(eventually([&] { return shownTexts(*tab).contains(advice); }));
        EXPECT_FALSE(tab->signInForm());
        EXPECT_FALSE(tab->signOutButton());

        library.secrets.get()->*state = false;
        library.secrets->announce();
        EXPECT_TRUE(eventually([&] { return tab->signOutButton() != nullptr; }));
        EXPECT_FALSE(shownTexts(*tab).contains(advice));
    }
}

TEST_F(SettingsServerTest, TheLibraryTabListsTheServersFilingRulesAndRemovesOne)
{
    Clip moved{.id = SecureRandom::uuid(),
               .createdAt = QDateTime::currentDateTimeUtc(),
               .kind = ClipKind::Url,
               .text = u"https://news.example.org/kestrels"_s,
               .contentHash = ContentHash::ofText(u"https://news.example.org/kestrels"_s)};
    moved.userCollection = Collection::Reference;
    settled(viewer()->push({WireClip::pushing(moved)}));

    FakeSaveDialog saveDialog;
    LibrarySettingsView tab(model(), saveDialog, *library.clock);
    tab.show();
    ASSERT_TRUE(
        eventually([&] { return shownTexts(*tab.rules()).contains(u"news.example.org"_s); }));
    EXPECT_TRUE(shownTexts(*tab.rules()).contains(u"Reference"_s));

    QToolButton *remove = nullptr;
    for (QToolButton *button : tab.rules()->findChildren<QToolButton *>())
        if (button->accessibleName() == u"Remove the rule for news.example.org"_s)
            remove = button;
    ASSERT_TRUE(remove);
    EXPECT_TRUE(showsAFilledMinus(*remove));
    remove->click();
    EXPECT_TRUE(eventually([&] { return shownTexts(*tab.rules()).contains(u"None yet"_s); }));
    EXPECT_TRUE(eventually([&] { return settled(viewer()->siteRules()).isEmpty(); }));
}

} // namespace
