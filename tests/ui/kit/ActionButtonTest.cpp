#include "ui/kit/ActionButton.h"

#include "PixelColours.h"
#include "common/Eventually.h"
#include "common/WindowShown.h"
#include "ui/kit/Theme.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

const QColor ground(0xEC, 0xE9, 0xE3);

// A button on the light drawer, as a screen shows it.
struct Stage
{
    QWidget host;
    ActionButton *button;

    explicit Stage(ActionButton::Style style)
    {
        QPalette palette = host.palette();
        palette.setColor(QPalette::Window, ground);
        host.setPalette(palette);
        host.setAutoFillBackground(true);
        auto *layout = new QVBoxLayout(&host);
        button = new ActionButton(QStringLiteral("Copy"), style);
        layout->addWidget(button);
        host.resize(160, 60);
        host.show();
    }

    // A point of the capsule left of the label.
    QColor capsulePixel()
    {
        const QPoint point = button->mapTo(&host, QPoint(6, button->height() / 2));
        return host.grab().toImage().pixelColor(point);
    }

    void settle(qreal amount)
    {
        ASSERT_TRUE(eventually([&] { return button->pressAmount() == amount; }, 2000));
    }
};

struct PressCase
{
    const char *name;
    ActionButton::Style style;
    bool pressed;
    QColor expected;
};

class PressStates : public testing::TestWithParam<PressCase>
{};

TEST_P(PressStates, CapsuleFollowsThePress)
{
    Stage stage(GetParam().style);
    if (GetParam().pressed) {
        QTest::mousePress(stage.button, Qt::LeftButton, {}, stage.button->rect().center());
        stage.settle(1);
    }
    EXPECT_TRUE(nearColour(stage.capsulePixel(), GetParam().expected, 2))
        << stage.capsulePixel().name().toStdString() << " instead of "
        << GetParam().expected.name().toStdString();
    if (GetParam().pressed)
        QTest::mouseRelease(stage.button, Qt::LeftButton, {}, stage.button->rect().center());
}

const QColor buttonInk(0x1C, 0x1B, 0x19);

INSTANTIATE_TEST_SUITE_P(
    Buttons, PressStates,
    testing::Values(
        PressCase{"InkAtRest", ActionButton::Style::Ink, false, buttonInk},
        PressCase{"InkPressed", ActionButton::Style::Ink, true, over(buttonInk, 0.8, ground)},
        PressCase{"StandardAtRest", ActionButton::Style::Standard, false, Qt::white},
        PressCase{"StandardPressed", ActionButton::Style::Standard, true,
                  over(buttonInk, 0.08, Qt::white)},
        PressCase{"GhostAtRest", ActionButton::Style::Ghost, false, over(buttonInk, 0.055, ground)},
        PressCase{"GhostPressed", ActionButton::Style::Ghost, true, over(buttonInk, 0.1, ground)}),
    [](const testing::TestParamInfo<PressCase> &info) { return info.param.name; });

TEST(ActionButton, ReleaseOffTheButtonEndsThePressWithoutAClick)
{
    Stage stage(ActionButton::Style::Ink);
    QSignalSpy clicks(stage.button, &QAbstractButton::clicked);
    QTest::mousePress(stage.button, Qt::LeftButton, {}, stage.button->rect().center());
    stage.settle(1);
    QTest::mouseMove(stage.button, QPoint(-20, -20));
    QTest::mouseRelease(stage.button, Qt::LeftButton, {}, QPoint(-20, -20));
    stage.settle(0);
    EXPECT_EQ(clicks.count(), 0);
}

TEST(ActionButton, ClickGoesThroughAndSettlesBack)
{
    Stage stage(ActionButton::Style::Ghost);
    QSignalSpy clicks(stage.button, &QAbstractButton::clicked);
    QTest::mouseClick(stage.button, Qt::LeftButton, {}, stage.button->rect().center());
    stage.settle(0);
    EXPECT_EQ(clicks.count(), 1);
}

TEST(ActionButton, SizeFollowsTheStyle)
{
    ActionButton ink(QStringLiteral("Open"), ActionButton::Style::Ink);
    ActionButton ghost(QStringLiteral("Open"), ActionButton::Style::Ghost);
    EXPECT_EQ(ink.sizeHint().height(), 32);
    EXPECT_EQ(ink.sizeHint().width() - ghost.sizeHint().width(), 4);
}

TEST(ActionButton, TheFocusRingShowsOnlyForFocusTheKeyboardMovedThere)
{
    Stage stage(ActionButton::Style::Ghost);
    auto *second = new ActionButton(QStringLiteral("Paste"), ActionButton::Style::Ghost);
    stage.host.layout()->addWidget(second);
    stage.host.activateWindow();
    ASSERT_TRUE(eventuallyActive(&stage.host));
    const auto showsRing = [](ActionButton *button) {
        const QImage focused = button->grab().toImage();
        button->clearFocus();
        const bool ring = button->grab().toImage() != focused;
        button->setFocus(Qt::OtherFocusReason);
        return ring;
    };
    ASSERT_TRUE(stage.button->hasFocus()) << "the window gives its first button focus";
    EXPECT_FALSE(showsRing(stage.button));

    QTest::keyClick(stage.button, Qt::Key_Tab);
    ASSERT_TRUE(second->hasFocus());
    EXPECT_TRUE(showsRing(second));
}

// The symbol stands before the title, in the title's colour, and the button grows for it.
TEST(ActionButton, ASymbolIsDrawnBeforeTheTitleInItsColour)
{
    for (const ActionButton::Style style : {ActionButton::Style::Ink, ActionButton::Style::Ghost}) {
        Stage stage(style);
        const int plainWidth = stage.button->sizeHint().width();
        stage.button->setSymbol(QStringLiteral("safari"));
        EXPECT_GT(stage.button->sizeHint().width(), plainWidth);
        stage.button->setFixedWidth(stage.button->sizeHint().width());
        QCoreApplication::processEvents();
        const QImage shot = stage.button->grab().toImage();
        const QColor title = (style == ActionButton::Style::Ink ? Theme::paper : Theme::ink)
                                 .resolve(Appearance::Light);
        // The symbol's box: the first 14 points after the padding.
        int inTitleColour = 0;
        for (int x = 14; x < 32; ++x) {
            for (int y = 8; y < shot.height() - 8; ++y)
                inTitleColour += nearColour(shot.pixelColor(x, y), title, 2);
        }
        EXPECT_GT(inTitleColour, 3) << int(style);
    }
}

TEST(ActionButton, IsAnAccessiblePushButtonNamedByItsLabel)
{
    Stage stage(ActionButton::Style::Ink);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(stage.button);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Button);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Copy"));
}

} // namespace
