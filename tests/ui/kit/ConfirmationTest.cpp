/*
 * Checks the Confirmation dialog in light and dark palettes. For each of three sets of words it
 * checks that the shown box is wide enough for its title plus titleRoom, is at least narrowest,
 * and shows every label's text whole. It also checks that Cancel is the default button, that no
 * icons appear, and that only the action button's text takes the Theme::due colour; then it shoots
 * a gallery image. A second test clicks each button and checks confirmed() and result().
 */
#include "ui/kit/Confirmation.h"

#include "KitGallery.h"
#include "common/WindowShown.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemeAppearance.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

struct Words
{
    const char *name;
    const char *title;
    const char *message;
    const char *action;
};

// Every label shows all of its words at the width it was given.
bool showsWhole(const QLabel &label)
{
    // Compares the height the label needs to lay out its text at its current width with the height
    // it was given.
    return label.heightForWidth(label.width()) <= label.height();
}

class ConfirmationTest : public testing::TestWithParam<Appearance>
{};

// The program's questions before it erases something, each sized for its own words.
TEST_P(ConfirmationTest, IsWideEnoughForItsTitleAndShowsEveryWord)
{
    const Words questions[] = {
        {"uninstall", "Uninstall frontend-design-helper?",
         "Removes it from ~/.agents/skills and from every tool that uses it (Claude Code, Cursor, "
         "Gemini CLI).",
         "Uninstall"},
        {"erase", "Erase history on this computer?", "This can't be undone.", "Erase All Clips"},
        {"account", "Delete your Quillmoor account?",
         "This removes every clip from our servers and from this device. It cannot be undone. "
         "Your other devices sign out.",
         "Delete account and all clips"},
    };
    // The palette is set for the whole application before any box is built and reset at the end,
    // so later tests do not inherit it.
    QApplication::setPalette(ThemeAppearance::palette(GetParam()));
    for (const Words &words : questions) {
        Confirmation box(QString::fromUtf8(words.title), QString::fromUtf8(words.message),
                         QString::fromUtf8(words.action));
        box.show();
        // Sizes are checked only once the window is exposed; the ASSERT ends the whole test and
        // names the case that failed.
        ASSERT_TRUE(eventuallyExposed(&box)) << words.name;
        EXPECT_EQ(box.windowTitle(), QString::fromUtf8(words.title));
        // The title is measured in the dialog's own font, so a long title such as the first one
        // forces the box wider than narrowest.
        EXPECT_GE(box.width(), QFontMetrics(box.font()).horizontalAdvance(box.windowTitle()) +
                                   Confirmation::titleRoom)
            << words.name;
        EXPECT_GE(box.width(), Confirmation::narrowest) << words.name;
        for (const QLabel *label : box.findChildren<QLabel *>()) {
            // Empty labels are skipped, since they have no words to show.
            if (!label->text().isEmpty())
                EXPECT_TRUE(showsWhole(*label))
                    << words.name << ": " << label->text().toStdString();
        }
        // With Cancel as the default, pressing Return dismisses the box instead of erasing.
        EXPECT_TRUE(box.cancelButton()->isDefault()) << words.name;
        // Words only, no stock icon from the desktop's theme; the action drawn as one that
        // erases, Cancel as any other button.
        for (const QLabel *label : box.findChildren<QLabel *>())
            EXPECT_TRUE(label->pixmap().isNull()) << words.name;
        for (const QAbstractButton *button : box.findChildren<QAbstractButton *>())
            EXPECT_TRUE(button->icon().isNull()) << words.name;
        // The colour is resolved for the appearance under test, so light and dark each compare
        // against their own value.
        const QColor destructive = Theme::due.resolve(GetParam());
        EXPECT_EQ(box.actionButton()->palette().color(QPalette::ButtonText), destructive)
            << words.name;
        EXPECT_NE(box.cancelButton()->palette().color(QPalette::ButtonText), destructive)
            << words.name;
        // Saves one image per case and appearance, named for example "confirmation-erase".
        KitGallery::shoot(QStringLiteral("confirmation-%1").arg(QString::fromUtf8(words.name)),
                          GetParam(), box);
    }
    QApplication::setPalette(QPalette());
}

// Clicking the action button accepts the dialog; clicking Cancel rejects it and leaves confirmed()
// false.
TEST(Confirmation, OnlyTheActionsButtonConfirms)
{
    Confirmation asked(QStringLiteral("Erase?"), QStringLiteral("Gone."), QStringLiteral("Erase"));
    asked.show();
    asked.actionButton()->click();
    EXPECT_TRUE(asked.confirmed());
    EXPECT_EQ(asked.result(), QDialog::Accepted);

    Confirmation cancelled(QStringLiteral("Erase?"), QStringLiteral("Gone."),
                           QStringLiteral("Erase"));
    cancelled.show();
    cancelled.cancelButton()->click();
    EXPECT_FALSE(cancelled.confirmed());
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);
}

// Each appearance runs as its own instance, named by KitGallery::testName.
INSTANTIATE_TEST_SUITE_P(Appearances, ConfirmationTest,
                         testing::Values(Appearance::Light, Appearance::Dark),
                         KitGallery::testName);

} // namespace
