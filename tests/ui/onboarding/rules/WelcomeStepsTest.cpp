/*
 * Checks WelcomeSteps, the three-step welcome, and the TryItSample rules for the try-it card, all
 * without a server. WelcomeStepsTest builds the steps lazily over the fixture's sync state,
 * capture controller and settings. It passes two actions that append to order, so tests can see
 * what finishing does and in which sequence. The TryItSample tests feed clips made by clipOf to
 * find, face and statusLine, and one test copies the link through the fixture's clipboard to watch
 * it reach the recent list.
 */
#include "ui/onboarding/WelcomeSteps.h"

#include "../WelcomeFixture.h"
#include "api/SyncMessages.h"
#include "ui/onboarding/TryItSample.h"

using namespace Qt::StringLiterals;

namespace {

class WelcomeStepsTest : public testing::Test
{
protected:
    // Built on first call, so a test can change settings or capture first and the steps see that
    // state from the start.
    WelcomeSteps &steps()
    {
        if (!m_steps)
            m_steps = std::make_unique<WelcomeSteps>(
                fixture.signIn.model().syncState(), fixture.capture, fixture.settings(),
                WelcomeSteps::Actions{[this] {
                                          // The library action records whether onboardingDone was
                                          // already stored when it ran, which lets the finishing
                                          // test check the order.
                                          order.append(
                                              fixture.settings().value(u"onboardingDone"_s).toBool()
                                                  ? u"library after done"_s
                                                  : u"library before done"_s);
                                      },
                                      [this] { order.append(u"close"_s); }});
        return *m_steps;
    }

    WelcomeFixture fixture;
    QStringList order;

private:
    // Empty until steps() is first called.
    std::unique_ptr<WelcomeSteps> m_steps;
};

TEST_F(WelcomeStepsTest, ContinuingFromTheFirstStepStoresTheIntroductionBeforeCaptureBegins)
{
    ASSERT_TRUE(fixture.capture.needsIntro());
    std::optional<bool> storedWhenCapturing;
    // Reads the stored introduction flag at the moment capture switches on, proving it was written
    // before capture began.
    QObject::connect(&fixture.capture, &CaptureController::capturingChanged, [&] {
        storedWhenCapturing = fixture.settings().value(CaptureController::introSeenKey).toBool();
    });

    steps().advance();
    EXPECT_EQ(steps().step(), 1);
    EXPECT_TRUE(fixture.capture.isCapturing());
    EXPECT_EQ(storedWhenCapturing, true);
}

TEST_F(WelcomeStepsTest, AnIntroductionAcceptedEarlierLeavesSettingsAndCaptureAlone)
{
    fixture.settings().setValue(CaptureController::introSeenKey, true);
    // Capture is paused beforehand: with the introduction already seen, advancing neither writes
    // settings nor resumes capture.
    fixture.capture.pause();
    const QStringList keys = fixture.settings().allKeys();
    int captureChanges = 0;
    QObject::connect(&fixture.capture, &CaptureController::capturingChanged,
                     [&] { ++captureChanges; });

    steps().advance();
    EXPECT_EQ(steps().step(), 1);
    EXPECT_EQ(fixture.settings().allKeys(), keys);
    EXPECT_EQ(captureChanges, 0);
}

TEST_F(WelcomeStepsTest, BackAndContinueMoveOneStepAndTheFirstHasNoBack)
{
    EXPECT_FALSE(steps().showsBack());
    // Back on the first step does nothing; the step stays 0.
    steps().back();
    EXPECT_EQ(steps().step(), 0);
    steps().advance();
    steps().advance();
    EXPECT_EQ(steps().step(), 2);
    // Progress text counts from one: step index 2 reads Step 3 of 3.
    EXPECT_EQ(steps().progressText(), u"Step 3 of 3"_s);
    steps().back();
    EXPECT_EQ(steps().step(), 1);
    EXPECT_TRUE(steps().showsBack());
    EXPECT_EQ(steps().progressText(), u"Step 2 of 3"_s);
}

TEST_F(WelcomeStepsTest, TheLastStepOffersToSkipUntilARealAccountArrives)
{
    steps().advance();
    EXPECT_EQ(steps().mainLabel(), u"Continue"_s);
    steps().advance();
    // The label follows the account's third field, not its email: u3 has no email yet reads Open
    // Library, while having no account at all reads Skip for Now.
    const struct
    {
        std::optional<AccountInfo> account;
        QString label;
    } cases[] = {
        {std::nullopt, u"Skip for Now"_s},
        {AccountInfo{u"u1"_s, std::nullopt, true}, u"Skip for Now"_s},
        {AccountInfo{u"u2"_s, u"ann@example.com"_s, false}, u"Open Library"_s},
        {AccountInfo{u"u3"_s, std::nullopt, false}, u"Open Library"_s},
    };
    for (const auto &[account, label] : cases) {
        fixture.signIn.model().setAccount(account);
        EXPECT_EQ(steps().mainLabel(), label);
    }
}

TEST_F(WelcomeStepsTest, FinishingStoresTheWelcomeAsDoneThenOpensTheLibraryThenCloses)
{
    // Two presses reach the last step, and the third finishes.
    for (int press = 0; press < 3; ++press)
        steps().advance();

    // Only these two entries, in this order: the library opened after done was stored, then the
    // welcome closed.
    EXPECT_EQ(order, (QStringList{u"library after done"_s, u"close"_s}));
    EXPECT_TRUE(fixture.settings().value(WelcomeSteps::doneKey).toBool());
}

TEST_F(WelcomeStepsTest, AShowingOfTheQuickPanelCountsWhateverTheStep)
{
    QSignalSpy changes(&steps(), &WelcomeSteps::changed);
    // The second showing changes nothing, so only one changed signal is emitted.
    steps().panelShown();
    steps().panelShown();
    EXPECT_TRUE(steps().triedPanel());
    EXPECT_EQ(changes.size(), 1);
}

TEST(WelcomeKeyCaps, TheHotKeyIsSpelledAsThisDesktopWritesIt)
{
    const struct
    {
        HotKeyCombo combo;
        QStringList caps;
    } cases[] = {
        {HotKeyCombo::commandShiftV(), {u"Shift"_s, u"Super"_s, u"V"_s}},
        {{40, HotKeyCombo::control | HotKeyCombo::option, u"K"_s}, {u"Ctrl"_s, u"Alt"_s, u"K"_s}},
        {{24, HotKeyCombo::control, u"+"_s}, {u"Ctrl"_s, u"+"_s}},
        {{36, HotKeyCombo::command, u"\u21A9"_s}, {u"Super"_s, u"Enter"_s}},
    };
    // Command is written Super and the return arrow Enter; modifiers come before the key.
    for (const auto &[combo, caps] : cases)
        EXPECT_EQ(WelcomeSteps::keyCaps(combo), caps) << combo.stored().toStdString();
}

TEST_F(WelcomeStepsTest, TheCapsFollowTheStoredHotKey)
{
    EXPECT_EQ(steps().hotKey(), HotKeyCombo::commandShiftV());
    // hotKey() reflects a setting written after the steps were built, and the caps match the Ctrl
    // Alt K case above.
    fixture.settings().setValue(HotKeyCombo::defaultsKey, u"40:6144:K"_s);
    EXPECT_EQ(WelcomeSteps::keyCaps(steps().hotKey()), (QStringList{u"Ctrl"_s, u"Alt"_s, u"K"_s}));
}

Clip clipOf(const QString &text, std::optional<Collection> server = std::nullopt,
            std::optional<Collection> user = std::nullopt)
{
    // Each clip gets a fresh id; the server and user shelves stay unset unless given.
    Clip clip;
    clip.id = QUuid::createUuid();
    clip.text = text;
    clip.collection = server;
    clip.userCollection = user;
    return clip;
}

TEST(TryItSampleRules, TheSampleIsTheLinkWithNothingButSpaceAroundIt)
{
    const QString link = TryItSample::link;
    const struct
    {
        QString text;
        bool counts;
    } cases[] = {
        {link, true},           {u"  "_s + link + u"\n"_s, true}, {link.toUpper(), false},
        {link + u"/"_s, false}, {link + u"?from=copy"_s, false},
    };
    // Find matches the link exactly once surrounding whitespace is dropped; uppercase, a trailing
    // slash or a query do not count. The other clip ahead of each case makes find look past a
    // non-match.
    for (const auto &[text, counts] : cases)
        EXPECT_EQ(TryItSample::find({clipOf(u"other"_s), clipOf(text)}).has_value(), counts)
            << text.toStdString();
}

TEST(TryItSampleRules, ThreeFacesFollowTheSampleAndItsShelf)
{
    const QString link = TryItSample::link;
    const struct
    {
        QList<Clip> recent;
        TryItSample::Face face;
        QString line;
    } cases[] = {
        {{}, TryItSample::Face::Offer, u"Copy this link and watch it file itself."_s},
        {{clipOf(link)}, TryItSample::Face::Sorting, u"Sorting it…"_s},
        {{clipOf(link, Collection::Read)},
         TryItSample::Face::Filed,
         u"Filed on Read, with a title. That's all you do."_s},
        // The user's shelf wins over the server's.
        {{clipOf(link, Collection::Read, Collection::Ideas)},
         TryItSample::Face::Filed,
         u"Filed on Ideas, with a title. That's all you do."_s},
        // The first match decides.
        {{clipOf(link), clipOf(link, Collection::Code)},
         TryItSample::Face::Sorting,
         u"Sorting it…"_s},
    };
    // Each case runs find once and passes the same sample to face and statusLine, so both describe
    // one clip.
    for (const auto &[recent, face, line] : cases) {
        const std::optional<Clip> sample = TryItSample::find(recent);
        EXPECT_EQ(TryItSample::face(sample), face) << line.toStdString();
        EXPECT_EQ(TryItSample::statusLine(sample), line);
    }
}

TEST(TryItSampleRules, CopyingTheLinkOffersPlainTextAlone)
{
    FakeClipboard clipboard;
    TryItSample::copyLink(clipboard);
    // Only plain text is offered, and its bytes are the link in UTF-8.
    EXPECT_EQ(clipboard.content().names(), QStringList{u"text/plain"_s});
    EXPECT_EQ(clipboard.content().data(u"text/plain"_s), TryItSample::link.toUtf8());
}

TEST(TryItSampleRules, ACopiedLinkReachesTheCardWithoutAServerAndStaysUnsorted)
{
    WelcomeFixture fixture;
    fixture.capture.acceptIntro();
    TryItSample::copyLink(fixture.clipboard);
    ASSERT_TRUE(eventually([&] {
        // Each poll moves the fixture's clock on by 400 ms, so work timed by that clock can run
        // while the test waits.
        fixture.clock.advance(std::chrono::milliseconds(400));
        return TryItSample::find(fixture.signIn.model().recent()).has_value();
    }));
    // With no server to sort it, the sample stays on the Sorting face.
    EXPECT_EQ(TryItSample::face(TryItSample::find(fixture.signIn.model().recent())),
              TryItSample::Face::Sorting);
}

} // namespace
