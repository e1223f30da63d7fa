/*
 * Tests the library window as built with the skills screens' real sheet makers: the import offer
 * and the install sheet. The fixture empties the HOME folder before and after each test, and
 * installSkill writes one skill with a lock entry naming "ada/tools" on GitHub, which is what the
 * offer lists. The window asks for the offer once its clock passes offerDelay, looks the library
 * up and shows a sheet only if there is something to import and the offer has not been answered.
 * The install sheet opens when the model gets an install target, but only if the environment has
 * an API base.
 */
#include "common/Eventually.h"
#include "skills/PlainTree.h"
#include "ui/kit/ActionButton.h"
#include "ui/librarywindow/WindowFixture.h"
#include "ui/skills/SkillImportSheet.h"
#include "ui/skills/SkillInstallView.h"
#include "ui/skills/SkillSheetMakers.h"
#include "ui/skills/model/SkillInstallModel.h"
#include "ui/skills/model/SkillSettings.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSemaphore>

#include <thread>

using namespace std::chrono_literals;

namespace {

// The library window as the application makes it: the skills screens' own sheets over a
// private home, with fakes for the desktop.
class LibrarySheetsTest : public WindowFixture
{
public:
    // Each test starts from an empty home, with no skills or lock file left by the one before.
    LibrarySheetsTest()
    {
        PlainTree::remove(home());
        QDir().mkpath(home());
    }
    ~LibrarySheetsTest() override
    {
        // The window is destroyed before the folder it read from is removed.
        window.reset();
        PlainTree::remove(home());
    }

    static QString home() { return qEnvironmentVariable("HOME"); }

    // One skill of the repository "ada/tools", recorded as the installer records it.
    static void installSkill()
    {
        // The SKILL.md front matter names the skill "review", and the lock's github entry gives
        // the offer its source "ada/tools".
        const QString folder = home() + QStringLiteral("/.agents/skills/review");
        QDir().mkpath(folder);
        QFile skill(folder + QStringLiteral("/SKILL.md"));
        ASSERT_TRUE(skill.open(QIODevice::WriteOnly));
        skill.write("---\nname: review\ndescription: Reviews.\n---\n");
        QFile lock(home() + QStringLiteral("/.agents/.skill-lock.json"));
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        const QJsonObject entry{{"sourceType", "github"}, {"source", "ada/tools"}};
        lock.write(
            QJsonDocument(QJsonObject{{"version", 3}, {"skills", QJsonObject{{"review", entry}}}})
                .toJson());
    }

    // The install sheet maker builds a fresh environment on every call, with the test's settings,
    // secrets and folder and the given API base; without an API base no sheet opens.
    LibraryWindow::SkillSheets sheets(std::optional<QUrl> apiBase)
    {
        return {
            .importOffer = SkillSheetMakers::importOffer({.store = *library.store,
                                                          .clock = *library.clock,
                                                          .lists = model().lists(),
                                                          .installs = model().installs(),
                                                          .sync = model().sync()},
                                                         library.settings),
            .installSheet = SkillSheetMakers::installSheet([this, apiBase] {
                SkillEnvironment environment;
                environment.settings = &library.settings;
                environment.apiBase = apiBase;
                environment.client = ClientEnvironment{library.secrets, library.folder.path(),
                                                       QStringLiteral("device")};
                return environment;
            }),
        };
    }

    // Waits for the offer the window asks for once shown long enough.
    void awaitOffer()
    {
        // Advancing the window's clock by offerDelay starts the lookup, which runs off the main
        // thread, so the test waits up to 10 seconds for it to end.
        library.clock->advance(LibraryWindow::offerDelay);
        ASSERT_TRUE(window->lookingUpOffer());
        ASSERT_TRUE(eventually([&] { return !window->lookingUpOffer(); }, 10'000));
    }

    // Closing and opening again lets the test see whether an unanswered offer comes back.
    void reopen()
    {
        window->close();
        open();
        awaitOffer();
    }

    // Nothing listens here: the sheet opens and reports that it could not load.
    static inline const QUrl deadServer{QStringLiteral("http://127.0.0.1:9")};
    const SkillRepoRef repo{QStringLiteral("ada"), QStringLiteral("tools")};
};

TEST_F(LibrarySheetsTest, TheImportIsOfferedUntilItIsAnswered)
{
    installSkill();
    open(sheets(std::nullopt));
    awaitOffer();
    auto *offer = qobject_cast<SkillImportSheet *>(window->importSheet());
    ASSERT_NE(offer, nullptr);
    ASSERT_EQ(offer->items().size(), 1);
    EXPECT_EQ(offer->items()[0].text, QStringLiteral("https://github.com/ada/tools"));

    // Closing the sheet is not an answer, so the reopened window offers again.
    offer->close();
    ASSERT_TRUE(eventually([&] { return !window->importSheet(); }));
    reopen();
    offer = qobject_cast<SkillImportSheet *>(window->importSheet());
    ASSERT_NE(offer, nullptr) << "a sheet closed without an answer comes back";

    // Not Now is an answer: it is saved in the settings and no later window offers again.
    offer->notNowButton()->click();
    ASSERT_TRUE(eventually([&] { return !window->importSheet(); }));
    EXPECT_TRUE(SkillSettings::importOffered(library.settings));
    reopen();
    EXPECT_EQ(window->importSheet(), nullptr);
}

TEST_F(LibrarySheetsTest, NothingInstalledOffersNothing)
{
    // Without a skill on disk there is nothing to offer, and the offer stays unanswered in the
    // settings.
    open(sheets(std::nullopt));
    awaitOffer();
    EXPECT_EQ(window->importSheet(), nullptr);
    EXPECT_FALSE(SkillSettings::importOffered(library.settings));
}

// The offer looks the library up off the main thread: the window goes on while another
// reader holds the library, and the offer shows once it lets go.
TEST_F(LibrarySheetsTest, TheOfferWaitsForABusyLibraryWithoutHoldingTheWindow)
{
    installSkill();
    const Clip clip = add(QStringLiteral("held"));
    open(sheets(std::nullopt));
    QSemaphore holding;
    QSemaphore letGo;
    std::thread reader([&] {
        // The reader holds the store for the whole update, which keeps the window's lookup
        // waiting.
        library.store->update(clip.id, [&](Clip &) {
            holding.release();
            // Lets go by itself when the window waited for it, so that the test ends.
            letGo.tryAcquire(1, 10'000);
        });
    });
    // Waiting for the reader to hold the store first makes sure the lookup starts against a busy
    // library.
    holding.acquire();
    library.clock->advance(LibraryWindow::offerDelay);
    EXPECT_TRUE(window->lookingUpOffer());
    EXPECT_EQ(window->importSheet(), nullptr);
    // Letting go before join frees the reader at once instead of after its 10-second limit.
    letGo.release();
    reader.join();
    EXPECT_TRUE(eventually([&] { return window->importSheet() != nullptr; }, 10'000));
}

TEST_F(LibrarySheetsTest, ATargetOpensTheInstallSheetForItsRepository)
{
    QList<bool> closings;
    // Records whether a target was still set when the closing callback ran; the expected false
    // shows the target is cleared first.
    model().onInstallSheetClosed = [&] { closings.append(model().installTarget().has_value()); };
    // The dead server makes the sheet's load fail quickly, which still proves it started loading
    // once shown.
    open(sheets(deadServer));
    model().setInstallTarget(repo);
    auto *sheet = qobject_cast<SkillInstallView *>(window->installSheet());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->model().repo(), repo);
    EXPECT_TRUE(sheet->isVisible());
    ASSERT_TRUE(eventually([&] { return sheet->model().loadError().has_value(); }, 10'000))
        << "the sheet loads its repository once shown";

    sheet->closeButton()->click();
    EXPECT_FALSE(model().installTarget());
    EXPECT_EQ(closings, QList<bool>{false});
}

// With no API base the target is kept, not dropped, and no sheet opens.
TEST_F(LibrarySheetsTest, WithoutAServerATargetOpensNoSheetAndStays)
{
    open(sheets(std::nullopt));
    model().setInstallTarget(repo);
    EXPECT_EQ(window->installSheet(), nullptr);
    EXPECT_EQ(model().installTarget(), repo);
}

} // namespace
