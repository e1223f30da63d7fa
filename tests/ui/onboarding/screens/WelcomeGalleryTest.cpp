/*
 * Renders the welcome view in light and dark and saves a picture of each step and each try-it face
 * to a folder set at build time. Each test builds an OnboardingView over a fixture whose
 * LocalResponder offers both providers. It then moves the view through its steps, or the model
 * through a sample copy, and calls shoot. Shoot checks that the picture is drawn, saves it and
 * looks for widgets in another font. One test also measures ink on the card, to check that a filed
 * sample's summary fills the space above the foot with whole lines.
 */
#include "../WelcomeFixture.h"
#include "api/LocalResponder.h"
#include "api/SyncMessages.h"
#include "common/DrawnPicture.h"
#include "common/WidgetFaces.h"
#include "present/InterfaceWords.h"
#include "ui/cards/ClipCard.h"
#include "ui/cards/FaceFrame.h"
#include "ui/cards/LinkFace.h"
#include "ui/kit/ActionButton.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemeAppearance.h"
#include "ui/onboarding/BrowserSignInButton.h"
#include "ui/onboarding/OnboardingView.h"
#include "ui/onboarding/SignInForm.h"
#include "ui/onboarding/TryItCard.h"
#include "ui/onboarding/TryItSample.h"
#include "ui/onboarding/WelcomeSteps.h"

#include <QDir>
#include <QTranslator>

using namespace Qt::StringLiterals;
using State = PermissionStatus::State;

namespace {

QString picturesFolder()
{
    // The folder comes from ONBOARDING_PICTURES_DIR at build time and is created if it is missing.
    const QString folder = QStringLiteral(ONBOARDING_PICTURES_DIR);
    QDir().mkpath(folder);
    return folder;
}

// Each step, in light and dark, and the try-it card's three faces.
class WelcomeGallery : public testing::TestWithParam<Appearance>
{
protected:
    void SetUp() override
    {
        // The pictures show the words a user of this desktop reads.
        static QTranslator *const words = installInterfaceWords(*qApp);
        ASSERT_TRUE(words);
        // Answers the providers request that the sign-in step makes, so both browser buttons
        // appear.
        server.enqueue({200, R"({"google":true,"apple":true})"});
        view = std::make_unique<OnboardingView>(fixture.environment());
        // The unique_ptr owns the view, so closing it must not also delete it.
        view->setAttribute(Qt::WA_DeleteOnClose, false);
        view->setPalette(ThemeAppearance::palette(GetParam()));
        view->show();
        QCoreApplication::processEvents();
    }

    void shoot(const QString &name)
    {
        QCoreApplication::processEvents();
        // For example, shoot on 2-pasting in dark saves welcome-2-pasting-dark.png.
        const QString suffix = GetParam() == Appearance::Dark ? u"dark"_s : u"light"_s;
        const QImage picture = view->grab().toImage();
        EXPECT_TRUE(isDrawn(picture, OnboardingView::fixedSize)) << name.toStdString();
        EXPECT_TRUE(picture.save(picturesFolder() + u"/welcome-%1-%2.png"_s.arg(name, suffix)));
        // Lists any widgets drawn in a family other than that of the body text style; the failure
        // message names them.
        const QStringList faces =
            widgetsInAnotherFace(*view, QFontInfo(Theme::font(Theme::TextStyle::Body)).family());
        EXPECT_TRUE(faces.isEmpty())
            << name.toStdString() << ": " << faces.join(QStringLiteral(", ")).toStdString();
    }

    LocalResponder server;
    WelcomeScreenFixture fixture{server.base()};
    std::unique_ptr<OnboardingView> view;
};

TEST_P(WelcomeGallery, EachStep)
{
    shoot(u"1-capturing"_s);
    view->steps().advance();
    shoot(u"2-pasting"_s);
    view->steps().panelShown();
    shoot(u"2-tried"_s);
    view->steps().advance();
    ASSERT_TRUE(eventually([&] { return view->signInForm()->appleButton()->isVisible(); }));
    shoot(u"3-syncing"_s);
    fixture.signIn.model().setAccount(AccountInfo{u"u1"_s, u"ann@example.com"_s, false});
    shoot(u"3-signed-in"_s);
}

TEST_P(WelcomeGallery, TheTryItCardsThreeFaces)
{
    fixture.copies = State::Granted;
    fixture.clock.advance(std::chrono::seconds(1));
    ASSERT_TRUE(view->tryIt()->isVisible());
    EXPECT_EQ(view->tryIt()->face(), TryItSample::Face::Offer);
    shoot(u"tryit-offer"_s);

    // Ingesting a copy of the link puts the sample in the recent list, which turns the card to
    // Sorting.
    fixture.signIn.model().ingest(ModelFixture::textCopy(TryItSample::link));
    ASSERT_TRUE(eventually([&] { return view->tryIt()->face() == TryItSample::Face::Sorting; }));
    EXPECT_FALSE(view->tryIt()->copyButton()->isVisible());
    shoot(u"tryit-sorting"_s);

    const std::optional<Clip> sample = TryItSample::find(fixture.signIn.model().recent());
    ASSERT_TRUE(sample);
    // Putting the sample on the Read shelf turns the card to Filed.
    fixture.signIn.model().setShelf(*sample, Collection::Read);
    ASSERT_TRUE(eventually([&] { return view->tryIt()->face() == TryItSample::Face::Filed; }));
    EXPECT_EQ(view->tryIt()->statusText(), u"Filed on Read, with a title. That's all you do."_s);
    shoot(u"tryit-filed"_s);
}

// How many rows of the card's column, from `top` down to `bottom`, hold ink, and how many
// pixels of the row at `bottom` do.
std::pair<int, int> inkedRows(const QImage &card, const QRectF &column, qreal top, qreal bottom,
                              const QColor &paper)
{
    // A pixel is ink when its red, green and blue differ from the paper by more than 60 in total:
    // against white 255,255,255, a grey of 230,230,230 differs by 75 and counts.
    const auto inked = [&](int x, int y) {
        const QColor colour = card.pixelColor(x, y);
        return std::abs(colour.red() - paper.red()) + std::abs(colour.green() - paper.green()) +
                   std::abs(colour.blue() - paper.blue()) >
               60;
    };
    int rows = 0;
    // Rows run from the first whole row at or below top to the row before bottom: top 40.3 and
    // bottom 80.9 scan rows 41 to 79.
    for (int y = int(std::ceil(top)); y < int(bottom); ++y) {
        bool any = false;
        // A row counts once any pixel in the column is ink, and the scan of that row stops there.
        for (int x = int(column.left()); x < int(column.right()) && !any; ++x)
            any = inked(x, y);
        rows += any;
    }
    int edge = 0;
    // The row at bottom is counted pixel by pixel, so a line cut by the edge shows as many inked
    // pixels there.
    for (int x = int(column.left()); x < int(column.right()); ++x)
        edge += inked(x, int(bottom));
    return {rows, edge};
}

// Filed by the server with a title and a summary, the sample shows the summary's lines that
// fit above the foot, whole, instead of an empty gap.
TEST_P(WelcomeGallery, TheFiledSampleShowsItsSummary)
{
    fixture.copies = State::Granted;
    fixture.clock.advance(std::chrono::seconds(1));
    fixture.signIn.model().ingest(ModelFixture::textCopy(TryItSample::link));
    ASSERT_TRUE(eventually([&] { return view->tryIt()->face() == TryItSample::Face::Sorting; }));
    const std::optional<Clip> sample = TryItSample::find(fixture.signIn.model().recent());
    ASSERT_TRUE(sample);
    // Rewrites the stored clip as filed with a title and a summary, so the card has a summary to
    // show.
    fixture.signIn.library.store->update(sample->id, [](Clip &clip) {
        clip.aiState = AIState::Done;
        clip.collection = Collection::Reference;
        clip.site = u"en.wikipedia.org"_s;
        clip.title = u"Index card"_s;
        clip.summary =
            u"An index card is a card made of heavy paper stock, cut to a standard size, "
            "used for recording and storing small amounts of discrete data."_s;
    });
    ASSERT_TRUE(eventually([&] { return view->tryIt()->face() == TryItSample::Face::Filed; }));
    shoot(u"tryit-filed-summary"_s);

    ClipCard *card = view->tryIt()->card();
    const auto &record = std::get<LinkFace::Record>(card->record());
    const QRectF inner = FaceFrame::inner(card->cardRect());
    // Summary lines start under the source line, the title and a 4 pixel gap.
    const qreal titleBottom =
        inner.top() + record.source.height(inner.width()) + record.title.height(inner.width()) + 4;
    // The summary must end above the foot and the gap over it.
    const qreal edge = inner.bottom() - CardFoot::height(record.foot) - FaceFrame::gap;
    const auto [rows, cut] = inkedRows(card->grab().toImage(), inner, titleBottom, edge,
                                       Theme::paper.resolve(GetParam()));
    EXPECT_GE(rows, 16) << "two lines of the summary";
    EXPECT_LE(cut, 8) << "no line cut through at the edge above the foot";
}

INSTANTIATE_TEST_SUITE_P(Appearances, WelcomeGallery,
                         testing::Values(Appearance::Light, Appearance::Dark),
                         [](const testing::TestParamInfo<Appearance> &info) {
                             // Names each instance Dark or Light.
                             return info.param == Appearance::Dark ? "Dark" : "Light";
                         });

} // namespace
