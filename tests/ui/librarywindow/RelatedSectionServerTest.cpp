/*
 * Checks the related section of the library grid against a real server process. The fixture signs
 * the window's library and a second device into one account. A clip that the device saves and
 * syncs must then come up in the bar under the grid when its word is searched, even though no
 * local clip holds that word. The test also checks where the bar sits and its heading's colour,
 * that only a double click copies a row, and that clearing the search hides the bar again.
 */
#include "WindowFixture.h"
#include "common/WidgetFaces.h"
#include "library/MeaningSearch.h"
#include "ui/clipkit/ClipRowWidget.h"
#include "ui/kit/PixelColours.h"
#include "ui/kit/Theme.h"
#include "ui/kit/TintedLabel.h"
#include "ui/librarywindow/RelatedSection.h"
#include "ui/librarywindow/TokenSearchField.h"

#include <QLineEdit>

namespace {

const QString address = QStringLiteral("ann@example.com");

// The window over a library signed in to the real server on loopback, whose search by
// meaning finds what another computer of the account saved.
class RelatedSectionServerTest : public WindowFixture
{
public:
    void SetUp() override
    {
        // A server that failed to start stops the test here, with the server's error output in the
        // message.
        ASSERT_TRUE(server.isRunning()) << server.errors().toStdString();
        library.makeModel(server.baseUrl());
        // The code request is waited on before the sign-in, which reads the mailed code back from
        // the server.
        settled(model().sendCode(address).future());
        settled(model().sync()->signIn(address, mailedCode(server, address)));
        phone.emplace(server.baseUrl());
        signInByEmail(*phone, server, address);
        phone->start();
    }

    ServerProcess server;
    std::optional<Device> phone;
};

TEST_F(RelatedSectionServerTest, ASearchShowsWhatOnlyTheMeaningFoundAndADoubleClickCopiesIt)
{
    const Clip zebra = phone->addText(QStringLiteral("zebra crossing survey results"));
    phone->syncNow();
    add(QStringLiteral("something else entirely"));
    open();
    RelatedSection *bar = grid().relatedSection();
    EXPECT_FALSE(bar->isVisible()) << "no search";

    QTest::keyClicks(view().searchField()->lineEdit(), QStringLiteral("zebra"));
    // The search runs on the fixture's manual clock, so the clock is moved by exactly the search
    // delay instead of the test waiting.
    library.clock->advance(MeaningSearch::searchDelay);
    ASSERT_TRUE(eventually([&] { return bar->isVisible(); }));
    ASSERT_EQ(bar->rows().size(), 1);
    EXPECT_EQ(bar->rows().first()->clip().id, zebra.id);
    EXPECT_FALSE(grid().emptySlot()) << "a related clip is something to show";
    EXPECT_EQ(grid().viewport()->geometry().bottom() + 1, bar->geometry().top())
        << "the bar sits under the grid, not over it";
    const QColor heading = solidestInk(*bar->headingLabel());
    EXPECT_TRUE(nearColour(heading, Theme::ink.resolve(Appearance::Light), 2))
        << heading.name().toStdString()
        << ": the heading is in the secondary foreground, the ink at half strength";
    // Half strength means an alpha of 0.5, allowed within 0.02 for rounding in the drawn pixels.
    EXPECT_NEAR(heading.alphaF(), 0.5, 0.02);

    ClipRowWidget *row = bar->rows().first();
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    EXPECT_TRUE(clipboard.content().names().isEmpty()) << "a single click does nothing";
    QTest::mouseDClick(row, Qt::LeftButton, {}, row->rect().center());
    EXPECT_EQ(clipboardData(ClipboardFormats::plainText),
              QByteArray("zebra crossing survey results"));

    view().searchField()->lineEdit()->clear();
    // The field and the state's search text are both emptied before the bar is expected to hide.
    state().search().setText({});
    EXPECT_TRUE(eventually([&] { return !bar->isVisible(); }));
}

} // namespace
