#include "PanelX11Fixture.h"
#include "common/Eventually.h"
#include "present/PanelWords.h"
#include "ui/quickpanel/CopiedHUD.h"
#include "x11/Xclip.h"

#include <QLineEdit>

#include <X11/keysym.h>

namespace {

TEST_F(PanelX11Fixture, HotKeyTypingAndReturnPasteIntoTheWindowInFront)
{
    for (const bool withManager : {true, false}) {
        SCOPED_TRACE(withManager ? "openbox" : "no window manager");
        std::unique_ptr<WindowManager> manager;
        if (withManager) {
            manager = std::make_unique<WindowManager>();
            ASSERT_TRUE(manager->start());
        }
        store->eraseAll();
        add("banana bread recipe");
        add("cherry pie");
        const std::optional<AppWindow> target = openTarget();
        ASSERT_TRUE(target);
        ASSERT_TRUE(openPanelByHotKey());
        EXPECT_EQ(controller->previousWindow()->id, target->id);

        hands.tap({XK_b, XK_a, XK_n});
        ASSERT_TRUE(eventually(
            [this] { return controller->panelModel()->query() == QStringLiteral("ban"); }, 5'000));
        hands.tap({XK_Return});
        EXPECT_TRUE(eventually(
            [this] { return helper->latest("text") == QStringLiteral("banana bread recipe"); },
            10'000));
        EXPECT_FALSE(controller->panel()->isVisible());
        EXPECT_TRUE(eventually([&] { return activator.hasKeyboard(target->id); }, 5'000));
        closeTarget();
    }
}

TEST_F(PanelX11Fixture, ASecretGoesPlainWithTheHintAndIsDeletedAfterward)
{
    WindowManager manager;
    ASSERT_TRUE(manager.start());
    const Clip secret =
        add("correct-horse-battery", [](Clip &c) { c.sensitive = SensitiveReason::PasswordLike; });
    store->saveRich(*RichText::make(std::nullopt, "<b>never</b>"), secret.id);
    ASSERT_TRUE(openTarget());
    ASSERT_TRUE(openPanelByHotKey());
    hands.tap({XK_Return});
    ASSERT_TRUE(eventually(
        [this] { return helper->latest("text") == QStringLiteral("correct-horse-battery"); },
        10'000));
    const QByteArray targets = Xclip::read(QStringLiteral("TARGETS")).value_or(QByteArray());
    EXPECT_TRUE(targets.contains("x-kde-passwordManagerHint")) << targets.constData();
    EXPECT_FALSE(targets.contains("text/html")) << targets.constData();
    EXPECT_EQ(Xclip::read(QStringLiteral("x-kde-passwordManagerHint")), QByteArray("secret"));
    EXPECT_TRUE(store->clip(secret.id)->deletedAt);
}

TEST_F(PanelX11Fixture, ATargetThatClosedGetsNothingAndTheNoticeShows)
{
    WindowManager manager;
    ASSERT_TRUE(manager.start());
    add("for nobody");
    ASSERT_TRUE(openTarget());
    ASSERT_TRUE(openPanelByHotKey());
    closeTarget();
    QSignalSpy pastes(controller.get(), &QuickPanelController::pasted);
    controller->panel()->activateWindow();
    QTest::keyClick(controller->panel()->searchField(), Qt::Key_Return);
    ASSERT_TRUE(eventually([&] { return pastes.count() == 1; }, 5'000));
    EXPECT_EQ(pastes.first().first().value<AutoPaste::Outcome>(), AutoPaste::Outcome::copiedOnly);
    EXPECT_TRUE(controller->notice()->isVisible());
    EXPECT_EQ(controller->notice()->text(), PanelWords::copiedPressPaste());
    EXPECT_EQ(Xclip::read(QStringLiteral("UTF8_STRING")), QByteArray("for nobody"));
    EXPECT_FALSE(x11CompositorRunning(x11)) << "Xvfb and openbox composite nothing";
    EXPECT_FALSE(controller->panel()->testAttribute(Qt::WA_TranslucentBackground));
}

} // namespace
