#include "../WelcomeFixture.h"
#include "api/LocalResponder.h"
#include "api/SyncMessages.h"
#include "common/DrawnPicture.h"
#include "common/WidgetFaces.h"
#include "present/InterfaceWords.h"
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
        server.enqueue({200, R"({"google":true,"apple":true})"});
        view = std::make_unique<OnboardingView>(fixture.environment());
        view->setAttribute(Qt::WA_DeleteOnClose, false);
        view->setPalette(ThemeAppearance::palette(GetParam()));
        view->show();
        QCoreApplication::processEvents();
    }

    void shoot(const QString &name)
    {
        QCoreApplication::processEvents();
        const QString suffix = GetParam() == Appearance::Dark ? u"dark"_s : u"light"_s;
        const QImage picture = view->grab().toImage();
        EXPECT_TRUE(isDrawn(picture, OnboardingView::fixedSize)) << name.toStdString();
        EXPECT_TRUE(picture.save(picturesFolder() + u"/welcome-%1-%2.png"_s.arg(name, suffix)));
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

    fixture.signIn.model().ingest(ModelFixture::textCopy(TryItSample::link));
    ASSERT_TRUE(eventually([&] { return view->tryIt()->face() == TryItSample::Face::Sorting; }));
    EXPECT_FALSE(view->tryIt()->copyButton()->isVisible());
    shoot(u"tryit-sorting"_s);

    const std::optional<Clip> sample = TryItSample::find(fixture.signIn.model().recent());
    ASSERT_TRUE(sample);
    fixture.signIn.model().setShelf(*sample, Collection::Read);
    ASSERT_TRUE(eventually([&] { return view->tryIt()->face() == TryItSample::Face::Filed; }));
    EXPECT_EQ(view->tryIt()->statusText(), u"Filed on Read, with a title. That's all you do."_s);
    shoot(u"tryit-filed"_s);
}

INSTANTIATE_TEST_SUITE_P(Appearances, WelcomeGallery,
                         testing::Values(Appearance::Light, Appearance::Dark),
                         [](const testing::TestParamInfo<Appearance> &info) {
                             return info.param == Appearance::Dark ? "Dark" : "Light";
                         });

} // namespace
