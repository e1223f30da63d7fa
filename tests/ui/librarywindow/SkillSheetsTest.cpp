/*
 * Tests how the library window offers skill sheets, using fakes in place of the real import offer
 * and install sheet. The window asks for the import offer a set delay after it shows, on the
 * manual clock. A QPromise that the test finishes itself can keep that look-up pending. The
 * install sheet follows the model's install target. The fixture's fields record what each fake was
 * asked and what it made, and the tests check those records against the window's sheets.
 */
#include "WindowFixture.h"
#include "common/Eventually.h"

#include <QDialog>
#include <QPromise>

using namespace std::chrono_literals;

namespace {

class SkillSheetsTest : public WindowFixture
{
public:
    // Builds both hooks over this fixture. importOffer counts each call. It returns the pending
    // promise's future when a look-up is set, and otherwise a ready future holding a maker or an
    // empty one. installSheet records the repo and returns a new dialog parented as asked.
    LibraryWindow::SkillSheets fakeSheets()
    {
        return LibraryWindow::SkillSheets{
            .importOffer =
                [this](LibraryStore &) {
                    ++offersAsked;
                    if (lookup)
                        return lookup->future();
                    return QtFuture::makeReadyFuture(offerSomething ? maker()
                                                                    : LibraryWindow::SheetMaker());
                },
            .installSheet =
                [this](const SkillRepoRef &repo, QWidget *parent) {
                    sheetsMade.append(repo);
                    return new QDialog(parent);
                },
        };
    }

    // The maker counts only the sheets it builds, so offersMade tells an offer shown apart from
    // one merely asked for.
    LibraryWindow::SheetMaker maker()
    {
        return [this](QWidget *parent) {
            ++offersMade;
            return new QDialog(parent);
        };
    }

    int offersAsked = 0;
    int offersMade = 0;
    bool offerSomething = true;
    // A look-up that ends when the test says, rather than at once.
    std::optional<QPromise<LibraryWindow::SheetMaker>> lookup;
    QList<SkillRepoRef> sheetsMade;
    // Holds one value per call of the model's install-sheet-closed callback, computed by that
    // callback when it runs.
    QList<bool> closings;
    const SkillRepoRef repo{QStringLiteral("ada"), QStringLiteral("skills")};
};

TEST_F(SkillSheetsTest, TheImportOfferIsAskedOneAndAHalfSecondsAfterTheWindowShows)
{
    open(fakeSheets());
    // Advancing 1499 ms and then 1 ms pins the delay to exactly 1.5 seconds.
    library.clock->advance(1499ms);
    EXPECT_EQ(offersAsked, 0);
    library.clock->advance(1ms);
    EXPECT_EQ(offersAsked, 1);
    ASSERT_TRUE(eventually([&] { return window->importSheet() != nullptr; }));
    EXPECT_EQ(window->importSheet()->windowModality(), Qt::WindowModal);
    window->importSheet()->reject();
    EXPECT_TRUE(eventually([&] { return window->importSheet() == nullptr; }));
}

TEST_F(SkillSheetsTest, AWindowClosedSoonerIsNeverOfferedAnything)
{
    offerSomething = false;
    open(fakeSheets());
    // The window closes before the delay has run out, and the clock then passes it, so the ask
    // must have been dropped.
    library.clock->advance(1s);
    window->close();
    library.clock->advance(1s);
    EXPECT_EQ(offersAsked, 0);
}

TEST_F(SkillSheetsTest, TheOfferShowsWhenItsLookUpEndsUnlessTheWindowClosedMeanwhile)
{
    // One round leaves the window open and one closes it before the look-up ends. The promise is
    // made anew and the window reset in each round, and only the open round builds a sheet, hence
    // one sheet made at the end.
    for (const bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "closed" : "open");
        lookup.emplace();
        // Started but not finished, the future stays pending, so the window is caught while still
        // looking up.
        lookup->start();
        open(fakeSheets());
        library.clock->advance(LibraryWindow::offerDelay);
        EXPECT_TRUE(window->lookingUpOffer());
        EXPECT_EQ(window->importSheet(), nullptr);
        if (closed)
            window->close();
        lookup->addResult(maker());
        lookup->finish();
        ASSERT_TRUE(eventually([&] { return !window->lookingUpOffer(); }));
        EXPECT_EQ(window->importSheet() != nullptr, !closed);
        window.reset();
    }
    EXPECT_EQ(offersMade, 1);
}

TEST_F(SkillSheetsTest, ShowingAgainWhileTheOfferIsOpenAsksNoSecondOffer)
{
    open(fakeSheets());
    library.clock->advance(LibraryWindow::offerDelay);
    ASSERT_TRUE(eventually([&] { return window->importSheet() != nullptr; }));
    QDialog *const sheet = window->importSheet();
    window->hide();
    window->show();
    library.clock->advance(LibraryWindow::offerDelay);
    ASSERT_TRUE(eventually([&] { return !window->lookingUpOffer(); }));
    EXPECT_EQ(offersAsked, 1);
    EXPECT_EQ(offersMade, 1);
    EXPECT_EQ(window->importSheet(), sheet);
}

TEST_F(SkillSheetsTest, OneSheetPerTargetAndItsEndingResolvesTheRequest)
{
    model().onInstallSheetClosed = [this] { closings.append(model().installTarget().has_value()); };
    open(fakeSheets());
    model().setInstallTarget(repo);
    // Setting the same target twice must still make a single sheet.
    model().setInstallTarget(repo);
    ASSERT_EQ(sheetsMade, QList<SkillRepoRef>{repo});
    ASSERT_NE(window->installSheet(), nullptr);
    EXPECT_EQ(window->installSheet()->windowModality(), Qt::WindowModal);

    const SkillRepoRef other{QStringLiteral("bob"), QStringLiteral("tools")};
    // A new target replaces the sheet. The replaced sheet's ending must neither clear the new
    // target nor call the callback.
    model().setInstallTarget(other);
    EXPECT_EQ(sheetsMade, (QList<SkillRepoRef>{repo, other}));
    EXPECT_EQ(model().installTarget(), other) << "the replaced sheet's ending clears nothing";
    EXPECT_TRUE(closings.isEmpty());

    // The callback records false, which shows that the target is cleared before the callback runs.
    window->installSheet()->accept();
    EXPECT_FALSE(model().installTarget());
    EXPECT_EQ(closings, QList<bool>{false}) << "the target is cleared before the request resolves";
}

TEST_F(SkillSheetsTest, WithoutASheetMakerATargetShowsNothingAndStays)
{
    model().onInstallSheetClosed = [this] { closings.append(true); };
    // Opened without the fakes, so no install sheet can be made.
    open();
    model().setInstallTarget(repo);
    EXPECT_EQ(window->installSheet(), nullptr);
    EXPECT_EQ(model().installTarget(), repo);
    EXPECT_TRUE(closings.isEmpty());
}

} // namespace
