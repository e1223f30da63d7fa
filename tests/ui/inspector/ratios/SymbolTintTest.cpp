#include "ui/inspector/SymbolTint.h"

#include "ui/kit/Theme.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

QScreen *screenNamed(const QString &name)
{
    for (QScreen *screen : QGuiApplication::screens()) {
        if (screen->name() == name)
            return screen;
    }
    return nullptr;
}

// A tinted symbol is drawn again at the pixel ratio of each screen its window moves to, so
// it stays sharp on the dense one and no larger than it should be on the plain one.
TEST(SymbolTint, FollowsItsWindowToTheRatioOfEachScreen)
{
    constexpr int side = 16;
    QLabel label;
    SymbolTint::onLabel(&label, QStringLiteral("note.text"), side, Theme::secondary);
    label.show();
    struct Step
    {
        QString screen;
        qreal ratio;
    } steps[] = {{"plain", 1}, {"dense", 2}, {"plain", 1}};
    for (const Step &step : steps) {
        SCOPED_TRACE(step.screen.toStdString());
        QScreen *screen = screenNamed(step.screen);
        ASSERT_NE(screen, nullptr);
        label.windowHandle()->setScreen(screen);
        QCoreApplication::processEvents();
        ASSERT_EQ(label.devicePixelRatioF(), step.ratio);
        label.grab();
        EXPECT_EQ(label.pixmap().devicePixelRatio(), step.ratio);
        EXPECT_EQ(label.pixmap().width(), int(side * step.ratio));
    }
}

} // namespace
