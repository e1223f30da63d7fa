/*
 * Checks the account and library settings tabs against a SettingsFixture model. Each fixture
 * builds its tab lazily on the first tab() call and swaps the confirmation dialog for a hook
 * driven by a flag. Tests set the account on the model, then read texts, visibility and button
 * state from the tab. Tests can also count sign-in forms made, record what each confirmation
 * asked, or follow an export through the fixture's save dialog.
 */
#include "SettingsFixture.h"
#include "ShownTexts.h"
#include "api/SyncMessages.h"
#include "base/SecureRandom.h"
#include "clips/ContentHash.h"
#include "common/Eventually.h"
#include "common/QtPrinters.h"
#include "ui/kit/TintedLabel.h"
#include "ui/settings/AccountView.h"
#include "ui/settings/ExportSection.h"
#include "ui/settings/LibrarySettingsView.h"
#include "ui/settings/SettingsSection.h"
#include "ui/settings/SiteRulesSection.h"
#include "ui/settings/model/AccountDeletion.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class AccountViewTest : public testing::Test, public SettingsFixture
{
protected:
    // Built on first use, so an account set on the model beforehand decides the starting layout.
    // The form factory counts each sign-in form it makes.
    AccountView &tab()
    {
        if (!m_tab) {
            m_tab =
                std::make_unique<AccountView>(model.syncState(), model.serverOperations(), [this] {
                    ++formsMade;
                    return new QLabel(u"the sign-in form"_s);
                });
            // The confirmation hook returns confirms instead of asking the user.
            m_tab->confirm = [this](QWidget *) { return confirms; };
            m_tab->show();
        }
        return *m_tab;
    }

    int formsMade = 0;
    bool confirms = true;

private:
    std::unique_ptr<AccountView> m_tab;
};

TEST_F(AccountViewTest, EachAccountHasItsLayout)
{
    const struct
    {
        const char *name;
        std::optional<AccountInfo> account;
        QString header;
        std::optional<QString> signedInAs;
    } cases[] = {
        {"none", std::nullopt, u"Sign in"_s, std::nullopt},
        {"anonymous", AccountInfo{.email = u"anon@example.com"_s, .anonymous = true}, u"Sign in"_s,
         std::nullopt},
        {"no e-mail", AccountInfo{.anonymous = false}, u"Account"_s, QString()},
        {"signed in", AccountInfo{.email = u"ann@example.com"_s, .anonymous = false}, u"Account"_s,
         u"ann@example.com"_s},
    };
    for (const auto &c : cases) {
        model.setAccount(c.account);
        QApplication::processEvents();
        EXPECT_EQ(tab().section()->headerText()->text(), c.header) << c.name;
        EXPECT_EQ(tab().signInForm() != nullptr, !c.signedInAs) << c.name;
        if (c.signedInAs) {
            EXPECT_TRUE(shownTexts(tab()).contains(u"Signed in as"_s)) << c.name;
            EXPECT_EQ(tab().signOutButton()->isEnabled(), true) << c.name;
            if (!c.signedInAs->isEmpty()) {
                EXPECT_TRUE(shownTexts(tab()).contains(*c.signedInAs)) << c.name;
            }
        }
    }
}

TEST_F(AccountViewTest, TheSignInFormIsMadeOnlyWhenTheLayoutChanges)
{
    tab();
    // Making the tab builds the first form. Switching to an anonymous account keeps the same
    // layout, so no new form is made. Going to signed in and back out rebuilds it once.
    EXPECT_EQ(formsMade, 1);
    model.setAccount(AccountInfo{.email = u"anon@example.com"_s, .anonymous = true});
    EXPECT_EQ(formsMade, 1);
    model.setAccount(AccountInfo{.email = u"ann@example.com"_s, .anonymous = false});
    model.setAccount(std::nullopt);
    EXPECT_EQ(formsMade, 2);
}

TEST_F(AccountViewTest, AFailedDeletionSaysNothingWasRemovedUnderTheButtons)
{
    model.setAccount(AccountInfo{.email = u"ann@example.com"_s, .anonymous = false});
    // Declining the confirmation starts nothing and shows no error.
    confirms = false;
    tab().deleteButton()->click();
    EXPECT_FALSE(tab().deletion().isBusy());
    EXPECT_TRUE(tab().errorText()->isHidden());

    confirms = true;
    // Without a server the model cannot delete anything.
    tab().deleteButton()->click();
    // A failed deletion shows the message, enables the button again and leaves the account as it
    // was.
    ASSERT_TRUE(eventually([&] { return !tab().deletion().isBusy(); }, 2000));
    EXPECT_FALSE(tab().errorText()->isHidden());
    EXPECT_EQ(tab().errorText()->text(),
              u"Could not delete the account. Nothing was removed — try again in a minute."_s);
    EXPECT_TRUE(tab().deleteButton()->isEnabled());
    EXPECT_EQ(model.account()->email, u"ann@example.com"_s);
}

class LibrarySettingsViewTest : public testing::Test, public SettingsFixture
{
protected:
    // Built on first use. The confirm hook records, for each ask, whether the erase was described
    // as syncing, then answers with confirms.
    LibrarySettingsView &tab()
    {
        if (!m_tab) {
            m_tab = std::make_unique<LibrarySettingsView>(model, saveDialog, clock);
            m_tab->confirm = [this](QWidget *, bool syncs) {
                askedSyncing.append(syncs);
                return confirms;
            };
            m_tab->show();
        }
        return *m_tab;
    }

    // Stores a text clip with a fresh id and a hash of its own text.
    void add(const QString &text)
    {
        store->ingest(Clip{.id = SecureRandom::uuid(),
                           .createdAt = QDateTime::currentDateTimeUtc(),
                           .text = text,
                           .contentHash = ContentHash::ofText(text)});
    }

    QList<bool> askedSyncing;
    bool confirms = true;

private:
    std::unique_ptr<LibrarySettingsView> m_tab;
};

TEST_F(LibrarySettingsViewTest, RulesAndEraseTextsFollowTheAccount)
{
    const struct
    {
        const char *name;
        std::optional<AccountInfo> account;
        bool rules;
        const char *footerEnd;
    } cases[] = {
        {"none", std::nullopt, false, ", pictures included. Export first if you want a copy."},
        {"anonymous", AccountInfo{.anonymous = true}, true,
         ", pictures included. Export first if you want a copy."},
        {"signed in", AccountInfo{.email = u"a@b.c"_s, .anonymous = false}, true,
         ". Your library stays in your account and on your other devices, and new copies keep "
         "syncing."},
    };
    for (const auto &c : cases) {
        model.setAccount(c.account);
        EXPECT_EQ(tab().rules()->isVisible(), c.rules) << c.name;
        const QString footer = tab().eraseSection()->footerText()->text();
        EXPECT_TRUE(footer.startsWith(u"Removes every clip from this Mac"_s)) << c.name;
        EXPECT_TRUE(footer.endsWith(QString::fromUtf8(c.footerEnd))) << footer.toStdString();
    }
    EXPECT_EQ(tab().eraseButton()->text(), u"Erase History on This Mac…"_s);
}

TEST_F(LibrarySettingsViewTest, ErasingAsksFirstAndCancellingKeepsEverything)
{
    add(u"kept"_s);
    // The first erase is declined and asked without syncing, so the clip stays. The second is
    // accepted while signed in, so it is asked as syncing and empties the store.
    confirms = false;
    tab().eraseButton()->click();
    EXPECT_EQ(store->exportable().size(), 1);
    confirms = true;
    model.setAccount(AccountInfo{.email = u"a@b.c"_s, .anonymous = false});
    tab().eraseButton()->click();
    EXPECT_TRUE(store->exportable().isEmpty());
    EXPECT_EQ(askedSyncing, (QList<bool>{false, true}));
}

TEST_F(LibrarySettingsViewTest, RulesListShelvesByNameAndNoneYetWhenEmpty)
{
    model.setAccount(AccountInfo{.anonymous = true});
    EXPECT_TRUE(shownTexts(*tab().rules()).contains(u"None yet"_s));
    // A known key maps to its shelf label, and an unknown key passes through unchanged.
    EXPECT_EQ(SiteRulesSection::shelfOf(u"shop"_s), u"Shopping"_s);
    EXPECT_EQ(SiteRulesSection::shelfOf(u"gardening"_s), u"gardening"_s);
}

TEST_F(LibrarySettingsViewTest, ExportBuildsOffTheMainThreadThenOpensTheDialog)
{
    add(u"exported words"_s);
    QSignalSpy prepared(&tab().exports(), &ExportSection::prepared);
    tab().exports().markdownButton()->click();
    // While the Markdown document is being built, the other export button is disabled.
    EXPECT_FALSE(tab().exports().jsonButton()->isEnabled());
    ASSERT_TRUE(eventually([&] { return prepared.size() == 1; }, 5000));
    EXPECT_TRUE(tab().exports().jsonButton()->isEnabled());
    ASSERT_EQ(saveDialog.documents.size(), 1);
    // The suggested name carries the fixture clock's date in ISO form.
    EXPECT_EQ(saveDialog.documents.first().suggestedName,
              u"Quillmoor "_s + clock.now().date().toString(Qt::ISODate) + u".md"_s);
    EXPECT_TRUE(saveDialog.documents.first().data.contains("exported words"));
    EXPECT_TRUE(tab().exports().failure()->isHidden());

    // The fake dialog's first request is finished before a second export is started.
    saveDialog.finish();
    tab().exports().jsonButton()->click();
    ASSERT_TRUE(eventually([&] { return prepared.size() == 2; }, 5000));
    EXPECT_EQ(saveDialog.documents.size(), 2);
    EXPECT_EQ(saveDialog.documents.last().mimeType, u"application/json"_s);
}

} // namespace
