/*
 * Tests SkillRepoBlock, the card that loads a repository's description from the server and shows
 * its stars, language, skill count, risk warning and skill list, in full or compact form. One
 * ServerProcess, started with a card catalogue, serves the whole suite; each test makes a card
 * with a fake secret store and a private data folder, sets a repository and waits for
 * detailChanged. The tests cover what the card shows, folding past four skills, replacing or
 * dropping answers when the repository changes, and a card without a server. A separate test
 * checks how stars are written per locale, and a gallery saves a picture of the card in each
 * appearance.
 */
#include "ui/screenparts/SkillRepoBlock.h"

#include "api/FakeSecrets.h"
#include "common/DrawnPicture.h"
#include "common/Eventually.h"
#include "common/QtPrinters.h"
#include "server/ServerProcess.h"
#include "ui/kit/InkLabel.h"
#include "ui/kit/TextButton.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemeAppearance.h"
#include "ui/screenparts/SkillRepoCardText.h"

#include <QApplication>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The texts a reader of the card sees, in order.
QStringList visibleTexts(const QWidget &card)
{
    // Texts come in the order findChildren returns them; a label's accessible name, when set, is
    // read in place of its text.
    QStringList texts;
    for (const QWidget *child : card.findChildren<QWidget *>()) {
        if (!child->isVisibleTo(&card))
            continue;
        if (const auto *label = qobject_cast<const InkLabel *>(child))
            texts.append(label->accessibleName().isEmpty() ? label->fullText()
                                                           : label->accessibleName());
        else if (const auto *button = qobject_cast<const TextButton *>(child))
            texts.append(button->text());
    }
    return texts;
}

// The first visible TextButton is the show-all switch; a card without one gives nullptr.
TextButton *switchOf(const QWidget &card)
{
    for (TextButton *button : card.findChildren<TextButton *>())
        if (button->isVisibleTo(&card))
            return button;
    return nullptr;
}

class SkillRepoBlockTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The server is started once for the suite and deleted after its last test; SetUp fails
        // each test whose server is not running and prints the server's errors.
        server = new ServerProcess({QStringLiteral("--catalogue"),
                                    QStringLiteral(SKILL_VIEWS_DATA "/card-catalogue.json")});
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }

    void SetUp() override { ASSERT_TRUE(server->isRunning()) << server->errors().toStdString(); }

    // The API base is handed over as a function, so a card made with std::nullopt has no server
    // for every request.
    std::unique_ptr<SkillRepoBlock> card(std::optional<QUrl> base = server->baseUrl())
    {
        auto block = std::make_unique<SkillRepoBlock>(SkillRepoBlock::Environment{
            .apiBase = [base] { return base; },
            .client = {std::make_shared<FakeSecrets>(), m_data.path(), QStringLiteral("device")}});
        block->resize(380, 200);
        return block;
    }

    // Shows the card for the repository and waits for the answer.
    void showLoaded(SkillRepoBlock &block, const QString &repo)
    {
        // The spy is made before setRepo so that no answer is missed, and exactly one answer is
        // awaited.
        QSignalSpy answered(&block, &SkillRepoBlock::detailChanged);
        block.setRepo({QStringLiteral("acme"), repo});
        block.show();
        ASSERT_TRUE(eventually([&] { return answered.count() == 1; }));
    }

    static ServerProcess *server;
    QTemporaryDir m_data;
};

ServerProcess *SkillRepoBlockTest::server = nullptr;

TEST_F(SkillRepoBlockTest, ShowsWhatTheServerKnowsFullOrCompact)
{
    // The warning's counts come from the "five" repository, where two of its five skills include
    // scripts.
    const QString fiveWarning = QStringLiteral(
        "Runs scripts. 2 of 5 skills include scripts. You'll see each one before anything is "
        "installed.");
    struct Case
    {
        QString repo;
        bool compact;
        QStringList texts;
    } cases[] = {
        {QStringLiteral("four"),
         false,
         {"412", "Python", "4 skills", "Skills in this repo", "pdf", "Reads and fills PDF forms.",
          "review", "slides", "Builds slide decks from an outline.", "sheets",
          "Cleans up spreadsheets."}},
        {QStringLiteral("four"), true, {"412", "Python", "4 skills"}},
        {QStringLiteral("five"),
         false,
         {"12K", "Shell", "5 skills", fiveWarning, "Skills in this repo", "deploy",
          "Ships the site to the staging host, then to production once the checks pass and "
          "someone approves the change in the channel.",
          "lint", "Runs the linters.", "notes", "Keeps meeting notes.", "triage",
          "Sorts new issues.", "Show all 5"}},
        {QStringLiteral("five"), true, {"12K", "Shell", "5 skills", fiveWarning}},
        {QStringLiteral("empty"), false, {"0", "0 skills"}},
    };
    for (const Case &sample : cases) {
        SCOPED_TRACE(sample.repo.toStdString() + (sample.compact ? " compact" : " full"));
        std::unique_ptr<SkillRepoBlock> block = card();
        block->setCompact(sample.compact);
        showLoaded(*block, sample.repo);
        EXPECT_EQ(visibleTexts(*block), sample.texts);
    }
}

TEST_F(SkillRepoBlockTest, ShowAllUnfoldsTheFifthSkillAndShowFewerFoldsItAgain)
{
    std::unique_ptr<SkillRepoBlock> block = card();
    showLoaded(*block, QStringLiteral("five"));
    // The folded height is the baseline the unfolded card must exceed.
    const int folded = block->sizeHint().height();
    QTest::mouseClick(switchOf(*block), Qt::LeftButton);
    EXPECT_TRUE(visibleTexts(*block).contains(QStringLiteral("release")));
    EXPECT_EQ(switchOf(*block)->text(), QStringLiteral("Show fewer"));
    EXPECT_GT(block->sizeHint().height(), folded);
    QTest::mouseClick(switchOf(*block), Qt::LeftButton);
    EXPECT_FALSE(visibleTexts(*block).contains(QStringLiteral("release")));
    EXPECT_EQ(switchOf(*block)->text(), QStringLiteral("Show all 5"));
}

TEST_F(SkillRepoBlockTest, AFailedRequestAfterASuccessEmptiesTheCard)
{
    std::unique_ptr<SkillRepoBlock> block = card();
    showLoaded(*block, QStringLiteral("four"));
    QSignalSpy answered(block.get(), &SkillRepoBlock::detailChanged);
    block->setRepo({QStringLiteral("acme"), QStringLiteral("unknown")});
    // The old detail stays on the card until the failed answer arrives, then the card empties to
    // zero height.
    EXPECT_TRUE(block->detail()) << "an answer stays until the next one arrives";
    ASSERT_TRUE(eventually([&] { return answered.count() == 1; }));
    EXPECT_FALSE(block->detail());
    EXPECT_TRUE(visibleTexts(*block).isEmpty());
    EXPECT_EQ(block->sizeHint().height(), 0);
}

TEST_F(SkillRepoBlockTest, ARepositoryChangeWhileARequestRunsEmptiesTheCardAndDropsItsAnswer)
{
    std::unique_ptr<SkillRepoBlock> block = card();
    showLoaded(*block, QStringLiteral("four"));
    QStringList answers;
    QObject::connect(block.get(), &SkillRepoBlock::detailChanged, [&] {
        answers.append(block->detail() ? block->detail()->info->repo : QStringLiteral("none"));
    });
    // Two changes in a row: the card empties at once and the answer for "five" is dropped.
    block->setRepo({QStringLiteral("acme"), QStringLiteral("five")});
    block->setRepo({QStringLiteral("acme"), QStringLiteral("empty")});
    EXPECT_FALSE(block->detail());
    ASSERT_TRUE(eventually([&] { return !block->isLoading(); }));
    // The server answers in turn, so the dropped answer is in before one asked later.
    block->setRepo({QStringLiteral("acme"), QStringLiteral("four")});
    ASSERT_TRUE(eventually([&] { return answers.size() == 3; }));
    // Only one change carries no detail, and the answer for "five" is never emitted.
    EXPECT_EQ(answers, (QStringList{"none", "empty", "four"}));
}

TEST_F(SkillRepoBlockTest, WithoutAServerNothingIsAskedAndTheCardStaysEmpty)
{
    std::unique_ptr<SkillRepoBlock> block = card(std::nullopt);
    QSignalSpy answered(block.get(), &SkillRepoBlock::detailChanged);
    block->setRepo({QStringLiteral("acme"), QStringLiteral("four")});
    block->show();
    // Without a server the card never starts loading.
    EXPECT_FALSE(block->isLoading());
    // A card with a server, shown after, has its answer once a request could have had one.
    std::unique_ptr<SkillRepoBlock> witness = card();
    showLoaded(*witness, QStringLiteral("four"));
    EXPECT_EQ(answered.count(), 0);
    // By the time the witness has its answer, the serverless card has still emitted nothing and
    // takes no height.
    EXPECT_EQ(block->sizeHint().height(), 0);
}

TEST(SkillRepoCardTextTest, StarsAreCompactInTheLocale)
{
    struct Case
    {
        QLocale locale;
        qint64 count;
        QString text;
    } cases[] = {
        {QLocale::c(), 0, "0"},
        {QLocale::c(), 999, "999"},
        {QLocale(QLocale::English, QLocale::UnitedStates), 1000, "1K"},
        {QLocale(QLocale::English, QLocale::UnitedStates), 1234, "1.2K"},
        {QLocale(QLocale::English, QLocale::UnitedStates), 35400, "35K"},
        {QLocale(QLocale::English, QLocale::UnitedStates), 1500000, "1.5M"},
        {QLocale(QLocale::French, QLocale::France), 1234, QStringLiteral("1,2\u00a0k")},
    };
    for (const Case &sample : cases)
        EXPECT_EQ(SkillRepoCardText::stars(sample.count, sample.locale), sample.text)
            << sample.count;
}

// Parameterised by appearance, so the gallery runs once in light and once in dark.
class SkillRepoBlockGallery : public SkillRepoBlockTest,
                              public testing::WithParamInterface<Appearance>
{};

TEST_P(SkillRepoBlockGallery, DrawsTheCardFullAndCompact)
{
    const Appearance appearance = GetParam();
    const QPalette previous = QApplication::palette();
    // The application palette is switched for the appearance and restored at the end.
    QApplication::setPalette(ThemeAppearance::palette(appearance));
    const QString look =
        appearance == Appearance::Dark ? QStringLiteral("dark") : QStringLiteral("light");
    QDir().mkpath(QStringLiteral(SKILLS_PICTURES_DIR));
    for (const bool compact : {false, true}) {
        QWidget frame;
        frame.setAutoFillBackground(true);
        QPalette ground = frame.palette();
        // The frame's background is the theme's paper colour for the appearance, so the picture
        // shows the card on its usual ground.
        ground.setColor(QPalette::Window, Theme::paper.resolve(appearance));
        frame.setPalette(ground);
        auto *column = new QVBoxLayout(&frame);
        column->setContentsMargins(16, 16, 16, 16);
        std::unique_ptr<SkillRepoBlock> block = card();
        block->setParent(&frame);
        block->setCompact(compact);
        column->addWidget(block.get());
        column->addStretch();
        frame.resize(380, 520);
        QSignalSpy answered(block.get(), &SkillRepoBlock::detailChanged);
        block->setRepo({QStringLiteral("acme"), QStringLiteral("five")});
        frame.show();
        ASSERT_TRUE(eventually([&] { return answered.count() == 1; }));
        // 348 is the frame's width of 380 less the two 16-pixel margins, and 32 adds those margins
        // back to the height.
        frame.resize(380, block->heightForWidth(348) + 32);
        QCoreApplication::processEvents();
        const QString name =
            compact ? QStringLiteral("card-compact-%1.png") : QStringLiteral("card-full-%1.png");
        const QImage picture = frame.grab().toImage();
        EXPECT_TRUE(isDrawn(picture, frame.size())) << name.arg(look).toStdString();
        EXPECT_TRUE(picture.save(QStringLiteral(SKILLS_PICTURES_DIR "/") + name.arg(look)));
        // The frame deletes its child when it goes out of scope, so the unique_ptr lets go to
        // avoid a second delete.
        block.release(); // the frame owns it now
    }
    QApplication::setPalette(previous);
}

INSTANTIATE_TEST_SUITE_P(Appearances, SkillRepoBlockGallery,
                         testing::Values(Appearance::Light, Appearance::Dark));

} // namespace
