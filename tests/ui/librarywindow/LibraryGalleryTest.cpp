/*
 * Renders the library window in a set of scenes and saves a PNG of each to
 * LIBRARYWINDOW_PICTURES_DIR, once per appearance, with a few pixel probes added. The fixture
 * swaps the application palette for the appearance's palette during each test and puts the old one
 * back afterwards. fill() adds eight clips of mixed kinds, shelves and flags. save() grabs the
 * window, checks that it was drawn at its size, and writes "<scene>-light.png" or
 * "<scene>-dark.png". The search scene also starts a server process and a second device, which
 * syncs in a clip.
 */
#include "WindowFixture.h"
#include "common/DrawnPicture.h"
#include "common/Eventually.h"
#include "library/MeaningSearch.h"
#include "ui/clipkit/FaceDownPattern.h"
#include "ui/clipkit/IndexCard.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemeAppearance.h"
#include "ui/librarywindow/RelatedSection.h"
#include "ui/librarywindow/SideColumn.h"
#include "ui/librarywindow/TokenSearchField.h"

#include <QDir>
#include <QLineEdit>

using namespace std::chrono_literals;

namespace {

// Pictures of the window for people to look at, light and dark, with two probes: the drawer
// shows between the cards, and the selected card wears the accent ring.
class LibraryGallery : public WindowFixture, public testing::WithParamInterface<Appearance>
{
public:
    // Saves the palette before replacing it, so the destructor can restore it. Without this, later
    // tests in the same process would keep this appearance.
    LibraryGallery()
        : m_previous(QApplication::palette())
    {
        QApplication::setPalette(ThemeAppearance::palette(GetParam()));
    }

    ~LibraryGallery() override { QApplication::setPalette(m_previous); }

    void fill()
    {
        // Three clips are dated three days before the clock's now, older than the rest.
        const QDateTime earlier = library.clock->now().addDays(-3);
        add(QStringLiteral("Meeting notes: move the launch to Thursday, Ann takes the release "
                           "checklist and Bob the announcement draft."),
            [&](Clip &clip) {
                clip.createdAt = earlier;
                clip.collection = Collection::Ideas;
                clip.tags = {QStringLiteral("release")};
            });
        add(QStringLiteral("#3D7FD9"), [&](Clip &clip) {
            clip.kind = ClipKind::Color;
            clip.createdAt = earlier;
        });
        add(QStringLiteral("/home/ada/Documents/Quarterly report.pdf"), [&](Clip &clip) {
            clip.kind = ClipKind::File;
            clip.createdAt = earlier;
        });
        add(QStringLiteral("git rebase --onto main feature~3 feature"), [](Clip &clip) {
            clip.kind = ClipKind::Command;
            clip.collection = Collection::Code;
        });
        add(QStringLiteral("https://example.com/essays/slow-software"), [](Clip &clip) {
            clip.kind = ClipKind::Url;
            clip.collection = Collection::Read;
            clip.title = QStringLiteral("In praise of slow software");
            clip.site = QStringLiteral("example.com");
            clip.readingMinutes = 12;
            clip.readingValue = 4;
            clip.tags = {QStringLiteral("reading")};
        });
        // The API-key secret that ASecretPulled selects.
        add(QStringLiteral("sk-live-4f9a8b7c6d5e4f3a2b1c"),
            [](Clip &clip) { clip.sensitive = SensitiveReason::ApiKey; });
        add(QStringLiteral("Write a haiku about --topic autumn --tone wistful"), [](Clip &clip) {
            clip.collection = Collection::Prompts;
            clip.pinned = true;
        });
        add(QStringLiteral("## Groceries\n- oat milk\n- lemons\n- coffee beans"), [](Clip &clip) {
            clip.kind = ClipKind::Markdown;
            clip.collection = Collection::Shop;
        });
    }

    void save(const QString &scene)
    {
        // Lets pending layouts and repaints run before the grab.
        QCoreApplication::processEvents();
        // mkpath also creates any missing parent folders. The macro is a string literal, joined
        // with the file pattern at compile time.
        QDir().mkpath(QStringLiteral(LIBRARYWINDOW_PICTURES_DIR));
        const QString name =
            GetParam() == Appearance::Dark ? QStringLiteral("dark") : QStringLiteral("light");
        const QImage picture = window->grab().toImage();
        EXPECT_TRUE(isDrawn(picture, window->size())) << scene.toStdString();
        EXPECT_TRUE(
            picture.save(QStringLiteral(LIBRARYWINDOW_PICTURES_DIR "/%1-%2.png").arg(scene, name)));
    }

    // Looks through the listed clips for an exact text match. On a miss it records a failure and
    // returns a default Clip, so the test goes on.
    Clip find(const QString &text)
    {
        for (const Clip &clip : model().clips())
            if (clip.text == text)
                return clip;
        ADD_FAILURE() << "no clip " << text.toStdString();
        return {};
    }

private:
    QPalette m_previous;
};

TEST_P(LibraryGallery, AllClipsWithTheDailyCard)
{
    fill();
    open();
    // The day's card appears some time after the window opens.
    ASSERT_TRUE(eventually([&] { return view().side()->todayCard() != nullptr; }));
    save(QStringLiteral("all-clips"));
    const QImage picture = grid().viewport()->grab().toImage();
    // Half the side inset from the left edge and 4 pixels above the bottom lies beside the cards,
    // where the drawer colour should show.
    const QColor between = picture.pixelColor(GridGeometry::sideInset / 2, picture.height() - 4);
    EXPECT_EQ(between, Theme::drawer.resolve(GetParam()));
}

// At the window's smallest size the day's card still shows whole, its foot included.
TEST_P(LibraryGallery, TheDailyCardWholeAtTheSmallestSize)
{
    fill();
    // Adds one clip for every shelf, then three reading links, so the day's card has more to hold
    // at the small size.
    for (const Collection shelf : allCollections())
        add(QStringLiteral("filed today on ") + rawText(shelf),
            [shelf](Clip &clip) { clip.collection = shelf; });
    for (const char *title : {"On hedges", "The long field", "Notes on rivers"}) {
        add(QStringLiteral("https://example.com/") + QString::fromLatin1(title), [&](Clip &clip) {
            clip.kind = ClipKind::Url;
            clip.collection = Collection::Read;
            clip.title = QString::fromLatin1(title);
            clip.readingValue = 3;
        });
    }
    open();
    window->resize(LibraryWindow::minimumArea);
    ASSERT_TRUE(eventually([&] { return view().side()->todayCard() != nullptr; }));
    QCoreApplication::processEvents();
    save(QStringLiteral("smallest"));
}

TEST_P(LibraryGallery, APulledClipJustCopied)
{
    fill();
    open();
    const Clip essay = find(QStringLiteral("https://example.com/essays/slow-software"));
    state().setSelected(essay.id);
    // Return on the grid, with the essay selected, makes the "just copied" scene.
    QTest::keyClick(&grid(), Qt::Key_Return);
    save(QStringLiteral("pulled-copied"));
    const QRect card = grid().cardRect(idOf(essay));
    const QImage picture = grid().viewport()->grab().toImage();
    // One pixel inside the card's left edge, at mid height, falls on the ring. A hue within 12
    // degrees of the accent and a saturation above 120 out of 255 tell the ring apart from a grey
    // edge.
    const QColor ring = picture.pixelColor(card.left() + 1, card.center().y());
    const QColor accent = Theme::accent.resolve(GetParam());
    EXPECT_LT(std::abs(ring.hue() - accent.hue()), 12) << qPrintable(ring.name());
    EXPECT_GT(ring.saturation(), 120) << qPrintable(ring.name());
}

// Signed in to the real server on loopback, where another computer of the account saved a
// clip that only the search by meaning finds.
TEST_P(LibraryGallery, ASearchWithAChipSuggestionsAndTheRelatedSection)
{
    const QString address = QStringLiteral("ann@example.com");
    ServerProcess server;
    ASSERT_TRUE(server.isRunning()) << server.errors().toStdString();
    // The model is rebuilt against the server, then signs in with the code the server mails. The
    // phone signs in to the same account, adds the release note and syncs it up.
    library.makeModel(server.baseUrl());
    settled(model().sendCode(address).future());
    settled(model().sync()->signIn(address, mailedCode(server, address)));
    Device phone(server.baseUrl());
    signInByEmail(phone, server, address);
    phone.start();
    phone.addText(QStringLiteral("Release train: cut the branch on Monday, ship on Thursday"));
    phone.syncNow();
    fill();
    open();
    QLineEdit *field = view().searchField()->lineEdit();
    field->setFocus();
    // Waits until tag facets are known, so typing "te" has suggestions. Down and Return then pick
    // one, and "rel" starts the text search.
    ASSERT_TRUE(eventually([&] { return !state().search().facets().tags.isEmpty(); }));
    QTest::keyClicks(field, QStringLiteral("te"));
    QTest::keyClick(field, Qt::Key_Down);
    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClicks(field, QStringLiteral("rel"));
    // Moves the manual clock past the search delay, so the search by meaning runs.
    library.clock->advance(MeaningSearch::searchDelay);
    ASSERT_TRUE(settle());
    ASSERT_TRUE(eventually([&] { return grid().relatedSection()->isVisible(); }));
    ASSERT_TRUE(view().suggestions()->isVisible());
    save(QStringLiteral("search"));
}

TEST_P(LibraryGallery, ASecretPulled)
{
    fill();
    open();
    state().setSelected(find(QStringLiteral("sk-live-4f9a8b7c6d5e4f3a2b1c")).id);
    save(QStringLiteral("secret-pulled"));
    // The selected secret shows face down in the side column.
    EXPECT_EQ(view().side()->pulledCard()->face(), CardFace::FaceDown);
    EXPECT_EQ(view().side()->pulledCard()->findChild<FaceDownPattern *>(), nullptr)
        << "the plain back of the card, no lattice, holds the inspector";
}

TEST_P(LibraryGallery, AnEmptyLibrary)
{
    open();
    save(QStringLiteral("copy-anything"));
}

TEST_P(LibraryGallery, NoMatchOnAShelf)
{
    fill();
    open();
    // Nothing on the Ideas shelf matches "zebra". The grid takes focus for the picture.
    state().setScope(LibraryScope::shelf(Collection::Ideas));
    QTest::keyClicks(view().searchField()->lineEdit(), QStringLiteral("zebra"));
    ASSERT_TRUE(settle());
    grid().setFocus();
    save(QStringLiteral("no-match"));
}

// Each scene runs once in light and once in dark.
INSTANTIATE_TEST_SUITE_P(Appearances, LibraryGallery,
                         testing::Values(Appearance::Light, Appearance::Dark));

} // namespace
