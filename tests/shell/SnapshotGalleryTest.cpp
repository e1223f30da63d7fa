#include "common/WidgetTexts.h"
#include "shell/PanelFixture.h"
#include "ui/cards/DigestCard.h"
#include "ui/kit/Stars.h"
#include "ui/kit/Theme.h"
#include "ui/settings/SettingsWindow.h"
#include "ui/shell/SettingsScreens.h"
#include "ui/shell/ShellRegistry.h"

#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QString galleryPicturesFolder()
{
    QDir dir(QCoreApplication::applicationDirPath());
    while (!dir.exists(QStringLiteral("CMakeCache.txt")) && dir.cdUp()) {
    }
    dir.mkpath(QStringLiteral("pictures/shell"));
    return dir.filePath(QStringLiteral("pictures/shell"));
}

QStringList galleryNames(const ShellRegistry &registry)
{
    QStringList names;
    for (const auto &[name, make] : registry.gallery())
        names.append(name);
    return names;
}

TEST(SnapshotGallery, PicturesTheScreensInTheStartUpsOrder)
{
    ShellRegistry registry;
    registerScreens(registry);
    EXPECT_EQ(galleryNames(registry),
              (QStringList{u"account"_s, u"library-settings"_s, u"general-settings"_s,
                           u"copied-hud"_s, u"inspector-digest"_s, u"skills-manager"_s,
                           u"skill-import"_s, u"onboarding"_s}));
}

// The settings pictures show the tab's own form, without the window's row of tabs, at the
// window's width and as tall as the form asks there.
TEST(SnapshotGallery, SettingsPicturesShowTheTabAloneFittedToItsWidth)
{
    ShellRegistry registry;
    registerScreens(registry);
    PanelFixture fixture;
    for (const QString &name : {u"account"_s, u"library-settings"_s, u"general-settings"_s}) {
        SCOPED_TRACE(name.toStdString());
        const auto entry = std::find_if(registry.gallery().begin(), registry.gallery().end(),
                                        [&](const auto &e) { return e.first == name; });
        ASSERT_NE(entry, registry.gallery().end());
        std::unique_ptr<QWidget> view(entry->second(fixture.context));
        view->adjustSize();
        EXPECT_EQ(qobject_cast<SettingsWindow *>(view.get()), nullptr);
        EXPECT_TRUE(view->findChildren<SettingsWindow *>().isEmpty());
        EXPECT_EQ(view->width(), 500);
        ASSERT_NE(view->layout(), nullptr);
        const int wanted = view->layout()->hasHeightForWidth()
                               ? view->layout()->totalHeightForWidth(500)
                               : view->layout()->totalSizeHint().height();
        EXPECT_GE(view->height(), wanted) << "nothing of the form is cut off";
        EXPECT_LE(view->height(), std::max(wanted, view->minimumSizeHint().height()))
            << "and nothing is added under it";
    }
}

// A tab pictured alone grows with what it shows after it was made, as the account tab does
// when the server's answer adds its browser sign-in buttons during the snapshot run's wait.
TEST(SnapshotGallery, ASettingsPictureGrowsWithWhatItsTabShowsLater)
{
    QPointer<QPushButton> later;
    ShellRegistry registry;
    registry.addSettingsTab({u"Account"_s, u"person"_s, [&later](ShellContext &) {
                                 auto *tab = new QWidget;
                                 auto *rows = new QVBoxLayout(tab);
                                 rows->addWidget(new QLabel(u"Sign in"_s));
                                 later = new QPushButton(u"Continue with Google"_s);
                                 later->hide();
                                 rows->addWidget(later);
                                 return tab;
                             }});
    PanelFixture fixture;
    std::unique_ptr<QWidget> view(SettingsScreens::tabAlone(registry, 0)(fixture.context));
    // Laid out as the snapshot run lays out a gallery screen.
    view->setAttribute(Qt::WA_DontShowOnScreen);
    view->adjustSize();
    view->show();
    QCoreApplication::processEvents();

    later->show();
    ASSERT_TRUE(eventually([&] { return later->height() >= later->sizeHint().height(); }))
        << later->height();
    EXPECT_TRUE(view->rect().contains(later->geometry()));
    EXPECT_EQ(view->width(), SettingsWindow::fixedWidth);
    EXPECT_EQ(later->font().family(), Theme::font(Theme::TextStyle::Body).family())
        << "the window's face";
}

class DigestGallery : public testing::TestWithParam<Appearance>
{};

// The saved page of the snapshot run: a long read worth five stars, with four key points.
TEST_P(DigestGallery, ShowsTheSampleArticleWithItsDigest)
{
    ShellRegistry registry;
    registerScreens(registry);
    const auto entry = std::find_if(registry.gallery().begin(), registry.gallery().end(),
                                    [](const auto &e) { return e.first == u"inspector-digest"; });
    ASSERT_NE(entry, registry.gallery().end());
    PanelFixture fixture;
    std::unique_ptr<QWidget> view(entry->second(fixture.context));
    // Laid out as the snapshot run lays out a gallery screen.
    view->setPalette(ThemeAppearance::palette(GetParam()));
    view->adjustSize();
    view->show();
    QCoreApplication::processEvents();

    EXPECT_GE(view->height(), view->layout()->totalHeightForWidth(view->width()))
        << "nothing of the sample is cut off";
    const QStringList texts = everyText(*view);
    EXPECT_TRUE(texts.contains(u"51 min read"_s)) << texts.join(u'\n').toStdString();
    EXPECT_TRUE(texts.contains(u"In-depth · Original · Practical"_s))
        << texts.join(u'\n').toStdString();
    const QList<Stars *> stars = view->findChildren<Stars *>();
    ASSERT_EQ(stars.size(), 1);
    EXPECT_EQ(stars.first()->value(), 5);
    const QList<DigestCard *> digests = view->findChildren<DigestCard *>();
    ASSERT_EQ(digests.size(), 1);
    const QString digest = digests.first()->document().toPlainText();
    EXPECT_TRUE(digest.contains(u"4\t") && !digest.contains(u"5\t")) << digest.toStdString();

    const QString name = GetParam() == Appearance::Dark ? u"dark"_s : u"light"_s;
    EXPECT_TRUE(
        view->grab().save(galleryPicturesFolder() + u"/inspector-digest-%1.png"_s.arg(name)));
}

INSTANTIATE_TEST_SUITE_P(Appearances, DigestGallery,
                         testing::Values(Appearance::Light, Appearance::Dark),
                         [](const testing::TestParamInfo<Appearance> &info) {
                             return info.param == Appearance::Dark ? "Dark" : "Light";
                         });

} // namespace
