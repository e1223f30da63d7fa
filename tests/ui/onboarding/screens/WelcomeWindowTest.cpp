/*
 * Tests the onboarding window: Return and Enter press the main button through three steps, sign-in
 * fields keep Return for the form, and permission rows and the try-it card follow the fixture's
 * permission values. They also check that a stored hot key sets the key caps, that the wording
 * avoids other platforms' terms, and that the try-it card's fades and scaling depend on a motion
 * flag. The WelcomeWindowTest fixture builds its window on the first window() call, so a test can
 * set fixture fields or settings first and the window is built with them. Tests that need a
 * sign-in server build their own fixture and window against a ServerProcess or a LocalResponder.
 */
#include "../WelcomeFixture.h"
#include "api/LocalResponder.h"
#include "api/SyncMessages.h"
#include "library/ImageFolder.h"
#include "library/LibraryLists.h"
#include "present/InterfaceWords.h"
#include "server/ServerProcess.h"
#include "ui/cards/ClipCard.h"
#include "ui/kit/ActionButton.h"
#include "ui/kit/KeyCap.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemeAppearance.h"
#include "ui/kit/TintedLabel.h"
#include "ui/onboarding/BrowserSignInButton.h"
#include "ui/onboarding/OnboardingView.h"
#include "ui/onboarding/SignInForm.h"
#include "ui/onboarding/StepDots.h"
#include "ui/onboarding/SymbolLine.h"
#include "ui/onboarding/TryItCard.h"
#include "ui/onboarding/WelcomeSteps.h"
#include "ui/screenparts/PermissionRow.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QTest>
#include <QTranslator>

using namespace Qt::StringLiterals;
using State = PermissionStatus::State;

namespace {

class WelcomeWindowTest : public testing::Test
{
protected:
    // Builds the window once and returns the same one after that. Delete-on-close is turned off
    // because the last step hides the window, and TearDown still owns and deletes it.
    // processEvents lets show-time layout run before a test reads sizes or visibility.
    OnboardingView &window()
    {
        if (!m_window) {
            m_window = new OnboardingView(fixture.environment());
            m_window->setAttribute(Qt::WA_DeleteOnClose, false);
            m_window->show();
            QCoreApplication::processEvents();
        }
        return *m_window;
    }
    // Deleting a null pointer does nothing, so a test that never called window() tears down
    // without trouble.
    void TearDown() override { delete m_window; }

    // Sends the key where a real press would go: to the focused widget, or to the window when
    // nothing has focus yet.
    void press(Qt::Key key)
    {
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : &window();
        QTest::keyClick(target, key);
    }

    // Collects each cap's keys in findChildren order, so the expected list must be in that order
    // too.
    QStringList caps()
    {
        QStringList keys;
        for (const KeyCap *cap : window().keyCaps()->findChildren<KeyCap *>())
            keys.append(cap->keys());
        return keys;
    }

    WelcomeScreenFixture fixture;

private:
    // Stays null until window() first runs.
    OnboardingView *m_window = nullptr;
};

// Steps count from 0. Return moves 0→1 and Enter moves 1→2, so both keys act as the main button.
// On step 2 the button reads "Skip for Now", and pressing it records one library opening with true
// and hides the window.
TEST_F(WelcomeWindowTest, ReturnPressesTheMainButtonOnEveryStep)
{
    window().activateWindow();
    EXPECT_FALSE(window().backButton()->isVisible());
    EXPECT_EQ(window().mainButton()->text(), u"Continue"_s);
    press(Qt::Key_Return);
    EXPECT_EQ(window().steps().step(), 1);
    EXPECT_TRUE(window().backButton()->isVisible());
    EXPECT_TRUE(window().page(1)->isVisible());
    EXPECT_FALSE(window().page(0)->isVisible());
    press(Qt::Key_Enter);
    EXPECT_EQ(window().steps().step(), 2);
    EXPECT_EQ(window().mainButton()->text(), u"Skip for Now"_s);
    EXPECT_EQ(window().dots()->accessibleName(), u"Step 3 of 3"_s);
    press(Qt::Key_Return);
    EXPECT_EQ(fixture.openedLibrary, QList<bool>{true});
    EXPECT_FALSE(window().isVisible());
}

// Return typed into the email field must not reach the main button: the step stays at 2 and no
// library opening is recorded.
TEST_F(WelcomeWindowTest, ReturnInASignInFieldStaysWithTheForm)
{
    window().steps().advance();
    window().steps().advance();
    QLineEdit *email = window().signInForm()->emailField();
    ASSERT_TRUE(email->isVisible());
    email->setFocus();
    QTest::keyClicks(email, u"ann@example.com"_s);
    QTest::keyClick(email, Qt::Key_Return);

    EXPECT_TRUE(fixture.openedLibrary.isEmpty());
    EXPECT_EQ(window().steps().step(), 2);
}

// The keys follow the form from the address to the code: digits typed next land in the code
// field, and Return there checks the code rather than skip the step.
TEST(WelcomeWindowSignIn, OnceTheCodeIsSentTheKeysGoToTheCodeField)
{
    // A real server process, so sending the address can bring up the code field. The assertion
    // prints the server's errors when it failed to start.
    ServerProcess server;
    ASSERT_TRUE(server.isRunning()) << server.errors().toStdString();
    WelcomeScreenFixture fixture(server.baseUrl());
    OnboardingView window(fixture.environment());
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.show();
    window.activateWindow();
    // The keys below go to QApplication::focusWidget(), so the window must be active before any
    // clicks are sent.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.steps().advance();
    window.steps().advance();
    SignInForm *form = window.signInForm();
    form->emailField()->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), u"ann@example.com"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // If the code field never shows, the form's error text is printed to explain why.
    ASSERT_TRUE(eventually([&] { return form->codeField()->isVisible(); }))
        << form->state().error().value_or(QString()).toStdString();

    EXPECT_EQ(QApplication::focusWidget(), form->codeField());
    // Six zeros typed after the form moved focus land in the code field, not in the email field.
    QTest::keyClicks(QApplication::focusWidget(), u"000000"_s);
    EXPECT_EQ(form->codeField()->text(), u"000000"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // After the check finishes, no library opening is recorded and the window stays open with a
    // message shown, so this code is not accepted.
    ASSERT_TRUE(eventually([&] { return !form->state().busy(); }));
    EXPECT_TRUE(fixture.openedLibrary.isEmpty());
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(form->messageLine()->isVisible());
}

TEST_F(WelcomeWindowTest, AShowingOfThePanelBeforeStepTwoAlreadyTurnsTryItIntoThatsIt)
{
    // The panel showing is recorded on step 0. Step 1 then shows the "That's it." line in place of
    // the try button.
    window().quickPanelShown();
    window().steps().advance();
    EXPECT_FALSE(window().tryPanelButton()->isVisible());
    EXPECT_TRUE(window().triedLine()->isVisible());
    EXPECT_EQ(window().triedLine()->text(), u"That's it."_s);
}

TEST_F(WelcomeWindowTest, TryItNowShowsTheQuickPanel)
{
    window().steps().advance();
    QTest::mouseClick(window().tryPanelButton(), Qt::LeftButton);
    EXPECT_EQ(fixture.panelShowings, 1);
}

TEST_F(WelcomeWindowTest, AStoredHotKeyShowsItsOwnCaps)
{
    // Written before the first window() call, so the window is built from this stored value and
    // shows the Ctrl, Alt and K caps. Each cap must also be at least KeyCap::largeMinimumWidth
    // wide.
    fixture.settings().setValue(HotKeyCombo::defaultsKey, u"40:6144:K"_s);
    EXPECT_EQ(caps(), (QStringList{u"Ctrl"_s, u"Alt"_s, u"K"_s}));
    for (const KeyCap *cap : window().keyCaps()->findChildren<KeyCap *>())
        EXPECT_GE(cap->sizeHint().width(), KeyCap::largeMinimumWidth);
}

TEST_F(WelcomeWindowTest, TheRowsFollowThePermissionsAndTheCardNeedsCopies)
{
    // Set before the window exists, so the first reading already shows pasting as on.
    fixture.trusted = true;
    window();
    EXPECT_EQ(window().copiesRow()->stateText(), u"Not yet"_s);
    EXPECT_FALSE(window().copiesRow()->offersAction());
    EXPECT_FALSE(window().tryIt()->isVisible());
    EXPECT_EQ(window().pasteRow()->stateText(), u"On"_s);
    EXPECT_FALSE(window().pasteRow()->offersAction());

    fixture.copies = State::Granted;
    fixture.trusted = false;
    // Advancing the fixture clock by one second lets the running permission status read the
    // changed fixture values. The rows then swap: copies are allowed and the card shows, while
    // pasting needs action.
    fixture.clock.advance(std::chrono::seconds(1));
    EXPECT_EQ(window().copiesRow()->detailText(), u"Allowed. Quillmoor is saving what you copy."_s);
    EXPECT_TRUE(window().tryIt()->isVisible());
    EXPECT_EQ(window().pasteRow()->stateText(), u"Not yet"_s);
    EXPECT_TRUE(window().pasteRow()->offersAction());
}

TEST_F(WelcomeWindowTest, TheLastStepSaysWhoIsSignedInOnceARealAccountArrives)
{
    window().steps().advance();
    window().steps().advance();
    EXPECT_TRUE(window().signInForm()->isVisible());
    // Setting an account on the sign-in model, with no other step, replaces the form with the
    // signed-in line and renames the main button.
    fixture.signIn.model().setAccount(AccountInfo{u"u1"_s, u"ann@example.com"_s, false});

    EXPECT_FALSE(window().signInForm()->isVisible());
    EXPECT_EQ(window().signedInLine()->text(), u"Signed in as ann@example.com"_s);
    EXPECT_EQ(window().mainButton()->text(), u"Open Library"_s);
}

TEST_F(WelcomeWindowTest, TheWindowIsFixedAndStopsReadingPermissionsWhenHidden)
{
    // The window opens at OnboardingView::fixedSize. Permission reading runs only while the window
    // is shown.
    EXPECT_EQ(window().size(), OnboardingView::fixedSize);
    EXPECT_TRUE(window().status().running());
    window().hide();
    EXPECT_FALSE(window().status().running());
}

TEST(WelcomeWindowSignIn, TheFormGrowsPastItsHeightRatherThanBeCutOff)
{
    LocalResponder server;
    // One queued reply with both sign-in providers on, which is what makes the Apple button
    // appear.
    server.enqueue({200, R"({"google":true,"apple":true})"});
    WelcomeScreenFixture fixture(server.base());
    OnboardingView window(fixture.environment());
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.show();
    window.steps().advance();
    window.steps().advance();
    SignInForm *form = window.signInForm();
    ASSERT_TRUE(eventually([&] { return form->appleButton()->isVisible(); }));
    // A message long enough to wrap onto a second line, making the form as tall as it can get.
    form->state().setError(u"A message long enough to take a second line under the form, so "
                           u"that the form is as tall as it gets."_s);
    QCoreApplication::processEvents();

    // The form's parent must grow past 150 pixels. The form must be at least its size hint tall
    // and lie wholly inside the window.
    QWidget *panel = form->parentWidget();
    EXPECT_GT(panel->height(), 150);
    const QRect shown = QRect(form->mapTo(&window, QPoint()), form->size());
    EXPECT_GE(form->height(), form->sizeHint().height());
    EXPECT_TRUE(window.rect().contains(shown));
    EXPECT_TRUE(form->messageLine()->isVisible());
}

TEST_F(WelcomeWindowTest, EveryStepSpeaksOfThisDesktopNotAnother)
{
    // Static, so the translator is installed only once for the whole test program, since qApp
    // outlives each test.
    static QTranslator *const words = installInterfaceWords(*qApp);
    ASSERT_TRUE(words);
    // Set before the window is built, so the pending-permission wording is among the texts
    // checked.
    fixture.copies = State::Pending;
    QStringList texts;
    // Gathers every label and button text into one string, so a single search covers every step,
    // hidden pages included.
    for (const QLabel *label : window().findChildren<QLabel *>())
        texts.append(label->text());
    for (const QAbstractButton *button : window().findChildren<QAbstractButton *>())
        texts.append(button->text());
    const QString all = texts.join(u'\n');
    for (const QString &foreign : {u"Mac"_s, u"⌘"_s, u"Accessibility"_s, u"iPhone"_s})
        EXPECT_FALSE(all.contains(foreign)) << foreign.toStdString() << "\n" << all.toStdString();
    // Pasting for the user is said in what the user gets, not in the X server's terms.
    EXPECT_FALSE(all.contains(u"XTest"_s));
    EXPECT_TRUE(all.contains(u"presses Ctrl+V for you in the app you were using"_s));
    EXPECT_TRUE(all.contains(u"Check Again"_s));
    EXPECT_TRUE(all.contains(u"When you continue, Quillmoor starts keeping what you copy."_s));
}

// The parameter is whether motion is on. Each card gets it through a callable that returns it.
class TryItMotion : public testing::TestWithParam<bool>
{};

// The line's opacity right after each change of the card's face, and once it settled.
TEST_P(TryItMotion, TheStatusLineSettlesWhenTheCopyArrivesAndWhenItIsFiled)
{
    const bool motion = GetParam();
    WelcomeScreenFixture fixture;
    LibraryModel &model = fixture.signIn.model();
    TryItCard card(model.lists(), model.images().path(), fixture.kit, &fixture.clipboard,
                   [motion] { return motion; });
    card.show();
    // Nothing is faded at first, so the status line starts fully opaque.
    EXPECT_EQ(card.statusOpacity(), 1.0) << "nothing moves at opening";
    QList<qreal> afterChange;
    // Records the status line's opacity right after each change to the recent list, before any
    // fade has run.
    QObject::connect(&model.lists(), &LibraryLists::recentChanged, &card,
                     [&] { afterChange.append(card.statusOpacity()); });

    // Copying the sample link turns the card to its Sorting face. Filing the clip under Read below
    // turns it to Filed.
    model.ingest(ModelFixture::textCopy(TryItSample::link));
    ASSERT_TRUE(eventually([&] { return card.face() == TryItSample::Face::Sorting; }));
    ASSERT_TRUE(eventually([&] { return card.statusOpacity() == 1.0; }));
    const std::optional<Clip> sample = TryItSample::find(model.recent());
    ASSERT_TRUE(sample);
    model.setShelf(*sample, Collection::Read);
    ASSERT_TRUE(eventually([&] { return card.face() == TryItSample::Face::Filed; }));
    ASSERT_TRUE(eventually([&] { return card.statusOpacity() == 1.0; }));

    // At least two changes must be seen. Each must start at 0.0 opacity with motion on and at 1.0
    // with motion off.
    ASSERT_GE(afterChange.size(), 2);
    for (const qreal opacity : afterChange)
        EXPECT_EQ(opacity, motion ? 0.0 : 1.0);
}

// The card as each face first shows, and once it settled.
TEST_P(TryItMotion, TheCardGrowsInFromNineTenthsAndShrinksAwayAsItFades)
{
    const bool motion = GetParam();
    WelcomeScreenFixture fixture;
    LibraryModel &model = fixture.signIn.model();
    TryItCard card(model.lists(), model.images().path(), fixture.kit, &fixture.clipboard,
                   [motion] { return motion; });
    card.show();
    QWidget *holder = card.card()->parentWidget();
    QMap<TryItSample::Face, std::pair<qreal, qreal>> firstShown;
    // Keeps only the first opacity and scale seen for each face, which is the starting point of
    // its change.
    QObject::connect(&model.lists(), &LibraryLists::recentChanged, &card, [&] {
        if (!firstShown.contains(card.face()))
            firstShown.insert(card.face(), {card.cardOpacity(), card.cardScale()});
    });

    model.ingest(ModelFixture::textCopy(TryItSample::link));
    ASSERT_TRUE(eventually([&] { return card.face() == TryItSample::Face::Sorting; }));
    EXPECT_TRUE(holder->isVisible());
    ASSERT_TRUE(eventually([&] { return card.cardOpacity() == 1.0 && card.cardScale() == 1.0; }));
    const std::optional<Clip> sample = TryItSample::find(model.recent());
    ASSERT_TRUE(sample);
    // Deleting the sample sends the card back to Offer. With motion on, the holder stays visible
    // while the card fades, then hides.
    model.deleteClip(*sample);
    ASSERT_TRUE(eventually([&] { return card.face() == TryItSample::Face::Offer; }));
    EXPECT_EQ(holder->isVisible(), motion) << "a card that leaves stays while it fades";
    EXPECT_TRUE(eventually([&] { return !holder->isVisible(); }));

    // With motion on, an arriving card starts transparent at 0.9 scale and grows to 1.0. With
    // motion off, it starts settled. A leaving card starts from 1.0 and 1.0 and ends at 0.9 scale
    // with motion on.
    const std::pair<qreal, qreal> arriving = motion ? std::pair(0.0, 0.9) : std::pair(1.0, 1.0);
    EXPECT_EQ(firstShown.value(TryItSample::Face::Sorting), arriving);
    EXPECT_EQ(firstShown.value(TryItSample::Face::Offer), std::pair(1.0, 1.0))
        << "it leaves from where it stood";
    EXPECT_EQ(card.cardScale(), motion ? 0.9 : 1.0) << "it left shrinking";
}

// Names the two instances after the parameter, so test output reads Moving or ReducedMotion rather
// than an index.
INSTANTIATE_TEST_SUITE_P(Motion, TryItMotion, testing::Bool(),
                         [](const testing::TestParamInfo<bool> &info) {
                             return info.param ? "Moving" : "ReducedMotion";
                         });

// Focus given for window activation must look the same as no focus, so the grabbed images match.
// Focus reached by Tab from the back button must change the image.
TEST_F(WelcomeWindowTest, TheMainButtonOpensFocusedWithoutARingUntilTabbedTo)
{
    window().activateWindow();
    ActionButton *main = window().mainButton();
    main->setFocus(Qt::ActiveWindowFocusReason);
    const QImage opened = main->grab().toImage();
    main->clearFocus();
    EXPECT_EQ(main->grab().toImage(), opened) << "a ring at opening";

    window().backButton()->show();
    window().backButton()->setFocus();
    QTest::keyClick(window().backButton(), Qt::Key_Tab);
    ASSERT_TRUE(main->hasFocus());
    EXPECT_NE(main->grab().toImage(), opened) << "no ring once tabbed to";
}

// The icon's tile is as dark as the dark drawer: its edge must still stand out.
TEST(WelcomeIcon, TheTilesEdgeStandsOutOnTheDarkDrawer)
{
    // A plain fixture and window drawn with the dark palette, without the lazy WelcomeWindowTest
    // fixture.
    WelcomeScreenFixture fixture;
    OnboardingView view(fixture.environment());
    view.setAttribute(Qt::WA_DeleteOnClose, false);
    view.setPalette(ThemeAppearance::palette(Appearance::Dark));
    view.show();
    QCoreApplication::processEvents();
    QLabel *icon = nullptr;
    // The icon is found as the label whose accessible name is the app name.
    for (QLabel *label : view.findChildren<QLabel *>())
        if (label->accessibleName() == u"Quillmoor"_s)
            icon = label;
    ASSERT_TRUE(icon);
    const QImage picture = view.grab().toImage();
    const QColor drawer = Theme::drawer.resolve(Appearance::Dark);
    // Along the top edge of the tile, clear of its corners: the brightest step from the drawer.
    int strongest = 0;
    // Starts at the middle of the icon's top edge, in window coordinates. It scans down the top
    // eighth of the icon's height and keeps the largest grey difference from the drawer colour.
    // For a 64-pixel icon that is 8 rows, and some pixel must be at least 25 grey levels brighter
    // than the drawer.
    const QPoint top = icon->mapTo(&view, QPoint(icon->width() / 2, 0));
    for (int y = top.y(); y < top.y() + icon->height() / 8; ++y)
        strongest = std::max(strongest, qGray(picture.pixel(top.x(), y)) - qGray(drawer.rgb()));
    EXPECT_GE(strongest, 25);
}

} // namespace
