/*
 * Renders today cards in light and dark appearance on one sheet, saves each rendering as a PNG
 * under CARDS_PICTURES_DIR and checks its sizes and one pixel. The sheet holds a fixed-size full
 * card beside a column with a compact card and a compact card for an almost empty day. The fixture
 * installs a ThemeAppearance over the palette found at start; TearDown drops it and restores that
 * palette, so one appearance case does not leak into the next or into other tests.
 */
#include "TodaySamples.h"
#include "common/DrawnPicture.h"
#include "common/WindowShown.h"
#include "ui/cards/TodayCard.h"
#include "ui/kit/KitDesk.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemeAppearance.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using TodaySamples::reading;
using TodaySamples::skill;

// Gives the lowercase word used both for the gtest case name and in the picture's file name.
const char *nameOf(Appearance appearance)
{
    return appearance == Appearance::Dark ? "dark" : "light";
}

// A busy day with six shelves, four readings (one with no value given) and two skills, so the full
// card has every section to draw.
TodaySummary day()
{
    TodaySummary today;
    today.captured = 12;
    today.filed = 9;
    today.sorting = 3;
    today.shelves = {{Collection::Code, 5},    {Collection::Read, 3},  {Collection::Ideas, 2},
                     {Collection::Prompts, 1}, {Collection::Tools, 1}, {Collection::Shop, 1}};
    today.toRead = {
        reading(u"How the sausage gets made: a tour of a modern compiler back end"_s, 5),
        reading(u"Designing data-intensive applications, chapter notes"_s, 4),
        reading(u"A short history of the index card"_s, std::nullopt),
        reading(u"Never listed"_s, 3)};
    today.newSkills = {skill(u"acme"_s, u"release-tools"_s), skill(u"ada"_s, u"notebook-skills"_s)};
    return today;
}

class TodayGallery : public testing::TestWithParam<Appearance>
{
protected:
    void TearDown() override
    {
        appearance.reset();
        QApplication::setPalette(startPalette);
    }

    KitDesk desk;
    // Declared before appearance, so the palette is captured before the appearance is built from
    // it.
    QPalette startPalette = QApplication::palette();
    std::unique_ptr<ThemeAppearance> appearance =
        std::make_unique<ThemeAppearance>(nullptr, startPalette);
};

TEST_P(TodayGallery, DrawsTheFullAndTheCompactCard)
{
    // The override picks light or dark from the test parameter before any card is created.
    appearance->setOverride(GetParam());
    QWidget sheet;
    sheet.setAutoFillBackground(true);
    auto *layout = new QHBoxLayout(&sheet);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(24);
    auto *full = new TodayCard(desk.context, day(), false, {});
    // 340 by 520 is the card itself; grownBy adds the shadow margins around it, which is why
    // cardRect is expected to be exactly 520 high below.
    full->setFixedSize(QSize(340, 520).grownBy(IndexCard::shadowMargins()));
    auto *compact = new TodayCard(desk.context, day(), true, {});
    // Only the width is fixed, 280 plus both shadow margins, so the compact card's height follows
    // its content.
    compact->setFixedWidth(280 + IndexCard::shadowMargins().left() +
                           IndexCard::shadowMargins().right());
    // A day with one captured clip and nothing filed, read or learned, to show the card when
    // nearly empty.
    TodaySummary quiet;
    quiet.captured = 1;
    auto *empty = new TodayCard(desk.context, quiet, true, {});
    empty->setFixedWidth(compact->width());
    layout->addWidget(full, 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(24);
    column->addWidget(compact);
    column->addWidget(empty);
    column->addStretch();
    layout->addLayout(column);
    // The sheet takes the size its layout asks for, so the grabbed picture holds all three cards.
    sheet.resize(sheet.sizeHint());
    sheet.show();
    ASSERT_TRUE(eventuallyExposed(&sheet));

    // mkpath also succeeds when the directory already exists.
    QDir().mkpath(QStringLiteral(CARDS_PICTURES_DIR));
    const QString path = QStringLiteral(CARDS_PICTURES_DIR "/today-%1.png")
                             .arg(QString::fromUtf8(nameOf(GetParam())));
    const QImage picture = sheet.grab().toImage();
    EXPECT_TRUE(isDrawn(picture, sheet.size())) << path.toStdString();
    EXPECT_TRUE(picture.save(path)) << path.toStdString();
    // The compact card fits its few lines; the full one fills what it is given.
    EXPECT_LT(compact->cardRect().height(), 200);
    EXPECT_EQ(full->cardRect().height(), 520);
    // Eight pixels in from the full card's left edge and 200 down, clear of text, mapped into
    // sheet coordinates so it can index the grabbed picture.
    const QPoint paper = full->mapTo(&sheet, full->cardRect().topLeft() + QPoint(8, 200));
    EXPECT_EQ(picture.pixelColor(paper), Theme::paper.resolve(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Appearances, TodayGallery,
                         testing::Values(Appearance::Light, Appearance::Dark),
                         [](const auto &info) { return std::string(nameOf(info.param)); });

} // namespace
