/*
 * Renders the reader window in light and dark palettes against a library of its own, with the
 * article call scripted to succeed, fail or stay pending. Each test opens a window through open(),
 * waits for the reader to reach a state, and checks its spinner, buttons, title rule or spacing.
 * Some tests save a screenshot of that state. A pending answer is held in the fixture's m_pending
 * promise, and answerLate() completes it before the test ends. The fixture swaps the application
 * palette on construction and restores it on destruction.
 */
#include "common/Eventually.h"
#include "library/LibraryTestSupport.h"
#include "ui/kit/ActionButton.h"
#include "ui/kit/Spinner.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemeAppearance.h"
#include "ui/reader/ArticleHeader.h"
#include "ui/reader/ArticleReader.h"
#include "ui/reader/ReaderWindow.h"

#include <QApplication>
#include <QDir>
#include <QPromise>

namespace {

// A reader over a library of its own, whose article call answers as the test says: a page of
// text, a failure, or nothing yet.
class ReaderStates : public testing::TestWithParam<Appearance>
{
protected:
    enum class Answer { Article, Failure, Nothing };

    // The current palette is saved first, so the destructor can put it back for the next
    // parameterised run.
    ReaderStates()
        : m_previous(QApplication::palette())
    {
        QApplication::setPalette(ThemeAppearance::palette(GetParam()));
    }
    ~ReaderStates() override { QApplication::setPalette(m_previous); }

    // Builds a URL clip, stores it, and opens a shown 720×700 reader window whose article call
    // answers according to answer. details, when given, supplies the form placed under the
    // article.
    std::unique_ptr<ReaderWindow> open(Answer answer,
                                       std::function<QWidget *(const Clip &)> details = {})
    {
        Clip clip{.id = QUuid::createUuid(),
                  .createdAt = library.clock->now(),
                  .kind = ClipKind::Url,
                  .text = QStringLiteral("https://www.example.com/birds/kestrel"),
                  .contentHash = QUuid::createUuid().toString()};
        clip.title = QStringLiteral("The common kestrel");
        // The stored clip replaces the local one, so the window sees whatever ingest returns
        // rather than the draft.
        clip = library.store->ingest(clip);
        ReaderEnvironment environment{.apiBase = QUrl(QStringLiteral("http://127.0.0.1:9")),
                                      .clock = *library.clock};
        environment.details = std::move(details);
        // Article and Failure answer at once with a ready or failed future. Nothing starts the
        // shared promise and hands out its future, which stays unresolved until answerLate().
        environment.article = [this, answer](const APIClient &, const QUuid &) {
            switch (answer) {
            case Answer::Article:
                return QtFuture::makeReadyFuture(
                    Article{.markdown = QStringLiteral("Kestrels hover into the wind.")});
            case Answer::Failure:
                return QtFuture::makeExceptionalFuture<Article>(
                    std::make_exception_ptr(std::runtime_error("refused")));
            case Answer::Nothing:
                break;
            }
            m_pending.start();
            return m_pending.future();
        };
        auto window = std::make_unique<ReaderWindow>(*library.store, library.model->edits(), clip,
                                                     environment);
        window->resize(720, 700);
        window->show();
        return window;
    }

    // The call held by Answer::Nothing answers at last, while its reader still stands.
    void answerLate()
    {
        m_pending.addResult(Article{.markdown = QStringLiteral("Late.")});
        m_pending.finish();
        QCoreApplication::processEvents();
    }

    // Pending events are processed first so the layout and painting are current before the grab.
    // The picture is written as "<scene>-light.png" or "<scene>-dark.png" in READER_PICTURES_DIR,
    // and a failed write fails the test.
    void save(QWidget &window, const QString &scene) const
    {
        QCoreApplication::processEvents();
        const QString name =
            GetParam() == Appearance::Dark ? QStringLiteral("dark") : QStringLiteral("light");
        QDir().mkpath(QStringLiteral(READER_PICTURES_DIR));
        EXPECT_TRUE(
            window.grab().save(QStringLiteral(READER_PICTURES_DIR "/%1-%2.png").arg(scene, name)));
    }

    ModelFixture library;
    QPromise<Article> m_pending;
    QPalette m_previous;
};

// While the article call is pending, the reader is in the Loading state with exactly one visible
// spinner.
TEST_P(ReaderStates, WaitingTurnsASpinnerOverItsWords)
{
    auto window = open(Answer::Nothing);
    ArticleReader &reader = *window->reader();
    ASSERT_EQ(reader.state(), ArticleReader::State::Loading);
    const auto spinners = reader.findChildren<Spinner *>();
    ASSERT_EQ(spinners.size(), 1);
    EXPECT_TRUE(spinners.first()->isVisibleTo(&reader));
    save(*window, QStringLiteral("loading"));
    answerLate();
}

TEST_P(ReaderStates, TheButtonsCarryTheirSymbols)
{
    // A failed article call leaves the reader Unreadable, offers the browser button with its
    // symbol, and hides the spinner.
    auto unreadable = open(Answer::Failure);
    ASSERT_TRUE(eventually(
        [&] { return unreadable->reader()->state() == ArticleReader::State::Unreadable; }));
    EXPECT_EQ(unreadable->reader()->browserButton()->symbol(), QStringLiteral("safari"));
    EXPECT_FALSE(
        unreadable->reader()->findChildren<Spinner *>().first()->isVisibleTo(unreadable->reader()));
    save(*unreadable, QStringLiteral("unreadable"));

    auto reading = open(Answer::Article);
    ArticleReader &reader = *reading->reader();
    ASSERT_TRUE(eventually([&] { return reader.isSet(); }));
    EXPECT_EQ(reader.footerButton()->symbol(), QStringLiteral("checkmark.circle"));
    // Marking the article read switches the footer button's text and its symbol to the filled one.
    reader.toggleRead();
    ASSERT_TRUE(eventually([&] { return reader.shown().readAt.has_value(); }));
    EXPECT_EQ(reader.footerButton()->text(), QStringLiteral("Read ✓"));
    EXPECT_EQ(reader.footerButton()->symbol(), QStringLiteral("checkmark.circle.fill"));
}

// How many pixels' height of the header's trailing edge the red rule covers: blends count
// by how far they went from the paper towards the red.
TEST_P(ReaderStates, TheTitleRuleIsOneAndAHalfHigh)
{
    auto window = open(Answer::Nothing);
    ArticleReader &reader = *window->reader();
    const ArticleHeader &header = *reader.header();
    // Grabs just the header's rectangle, mapped into reader coordinates.
    const QImage shot =
        reader.grab(QRect(header.mapTo(&reader, QPoint(0, 0)), header.size())).toImage();
    const QColor paper = Theme::paper.resolve(GetParam());
    const QColor red = Theme::ruleRed.resolve(GetParam());
    const int x = shot.width() - 3;
    qreal covered = 0;
    for (int y = 0; y < shot.height(); ++y) {
        const QColor pixel = shot.pixelColor(x, y);
        // Only the green channel is compared. A row that is fully red adds 1, and a half blend
        // adds 0.5, so one solid row plus one half-blended row sums to 1.5.
        covered += std::clamp(qreal(pixel.green() - paper.green()) / (red.green() - paper.green()),
                              0.0, 1.0);
    }
    EXPECT_NEAR(covered, 1.5, 0.15);
    answerLate();
}

// The details stand 8 pt further from the footer than the column's other parts stand apart,
// and their rule 12 pt above the form.
TEST_P(ReaderStates, TheDetailsKeepTheirOwnSpacing)
{
    QWidget *form = nullptr;
    // The factory records the form it makes, so the test can find where the reader placed it. Its
    // fixed 40 pt height keeps the measurement independent of its contents.
    auto window = open(Answer::Article, [&form](const Clip &) {
        form = new QWidget;
        form->setFixedHeight(40);
        return form;
    });
    ArticleReader &reader = *window->reader();
    ASSERT_TRUE(eventually([&] { return reader.isSet(); }));
    // The rule above the details is found by its object name.
    const auto *rule = reader.findChild<QWidget *>(QStringLiteral("detailsRule"));
    ASSERT_NE(rule, nullptr);
    ASSERT_NE(form, nullptr);
    const QWidget *footer = reader.footerButton()->parentWidget();
    // Tops are measured in reader coordinates, so widgets with different parents compare directly.
    const auto top = [&](const QWidget *widget) { return widget->mapTo(&reader, QPoint()).y(); };
    EXPECT_EQ(top(rule) - (top(footer) + footer->height()), 22 + 8);
    EXPECT_EQ(top(form) - (top(rule) + rule->height()), 12);
}

// Every test runs once per appearance, which also gives each saved picture its light and dark
// suffix.
INSTANTIATE_TEST_SUITE_P(Appearances, ReaderStates,
                         testing::Values(Appearance::Light, Appearance::Dark));

} // namespace
