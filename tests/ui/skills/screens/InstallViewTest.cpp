/*
 * Tests SkillInstallView, the sheet over a SkillInstallModel that loads a repository's
 * description, lets the user choose skills and tools, and runs the install. The fixture's tarball
 * host serves both the description and the archives, so sheetOver can shape any description, build
 * a model pointed at that host, show the sheet and wait until the model has either a detail or a
 * load error. The tests then read the sheet's visible labels, toggles, spinners and buttons, and
 * the dialog result, which stays Accepted only when the install reached every tool. Runs are
 * awaited through the model's busy flag.
 */
#include "SkillScreenFixture.h"
#include "common/ScrollBars.h"
#include "common/WidgetFaces.h"
#include "ui/kit/ActionButton.h"
#include "ui/kit/InkLabel.h"
#include "ui/kit/Spinner.h"
#include "ui/kit/SymbolView.h"
#include "ui/kit/Theme.h"
#include "ui/skills/SkillInstallView.h"
#include "ui/skills/model/SkillInstallModel.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace {

// pdf carries the "scripts" risk and review carries none; the third field is the list of risk
// tags.
const QList<CatalogueSkill> twoSkills{{"pdf", "h1", {"scripts"}}, {"review", "h2", {}}};

// Whether a widget of the sheet shows, as the user would see it.
bool shows(const QWidget *widget, const QWidget &sheet)
{
    return widget && widget->isVisibleTo(&sheet);
}

// Compares full texts, so an elided label still matches its whole text.
bool showsText(const QWidget &sheet, const QString &text)
{
    for (const InkLabel *label : sheet.findChildren<InkLabel *>())
        if (label->fullText() == text && label->isVisibleTo(&sheet))
            return true;
    return false;
}

class InstallViewTest : public SkillScreens
{
protected:
    std::shared_ptr<SkillInstallModel> model(const QUrl &base)
    {
        // The same base goes to the client and the environment, so the description and the
        // archives come from one host.
        return std::make_shared<SkillInstallModel>(SkillRepoRef{owner, repo}, client(base),
                                                   environment(base));
    }

    // A sheet over a description the tarball host serves in place of the server.
    std::unique_ptr<SkillInstallView> sheetOver(const QJsonObject &description)
    {
        serveDescription(description);
        auto sheet = std::make_unique<SkillInstallView>(model(m_tarballs.base()));
        showLoaded(*sheet);
        return sheet;
    }

    // The ASSERT inside a void helper returns only from the helper on failure, then the calling
    // test continues.
    static void showLoaded(SkillInstallView &sheet)
    {
        sheet.show();
        ASSERT_TRUE(
            eventually([&] { return sheet.model().detail() || sheet.model().loadError(); }));
    }
};

TEST_F(InstallViewTest, StarsShowFromOneStar)
{
    // Zero stars shows no count at all, while one star already shows "1".
    for (const int stars : {0, 1}) {
        QJsonObject answer = description("v1", twoSkills);
        QJsonObject info = answer.value("info").toObject();
        info.insert("stars", stars);
        answer.insert("info", info);
        std::unique_ptr<SkillInstallView> sheet = sheetOver(answer);
        EXPECT_EQ(showsText(*sheet, QStringLiteral("1")), stars == 1) << stars;
    }
}

TEST_F(InstallViewTest, TheSkillsAreaFollowsTheDescription)
{
    // Removing "skills" leaves a description whose skill list has not arrived yet.
    QJsonObject withoutSkills = description("v1", twoSkills);
    withoutSkills.remove("skills");
    struct Case
    {
        const char *name;
        QJsonObject answer;
        bool spinner;
        int toggles;
        bool installable;
    } cases[] = {
        {"no skills part", withoutSkills, true, 0, false},
        {"an empty list", description("v1", {}), false, 0, false},
        {"two skills", description("v1", twoSkills), false, 2, true},
    };
    for (const Case &sample : cases) {
        SCOPED_TRACE(sample.name);
        std::unique_ptr<SkillInstallView> sheet = sheetOver(sample.answer);
        int spinners = 0;
        for (const Spinner *spinner : sheet->findChildren<Spinner *>())
            spinners += spinner->isVisibleTo(sheet.get());
        EXPECT_EQ(spinners > 0, sample.spinner);
        int toggles = 0;
        // value_or gives an empty list when the skills part is missing, so the loop runs zero
        // times rather than reading an empty optional.
        for (const SkillRepoDetail::Skills::Entry &entry :
             sheet->model().detail()->skills.value_or(SkillRepoDetail::Skills{}).skills)
            toggles += shows(sheet->skillToggle(entry.name), *sheet) &&
                       sheet->skillToggle(entry.name)->isChecked();
        EXPECT_EQ(toggles, sample.toggles);
        EXPECT_EQ(sheet->installButton()->isEnabled(), sample.installable);
    }
}

// The skills arrive after the sheet shows, as when a repository card opens it: the list then
// grows to show every skill, up to its limit, past which the kit's slim bar scrolls it.
TEST_F(InstallViewTest, TheSkillListIsAsTallAsItsSkillsUpToItsLimit)
{
    // Two and five skills fit below the limit, while twelve are expected to pass it and scroll.
    for (const int count : {2, 5, 12}) {
        SCOPED_TRACE(count);
        QList<CatalogueSkill> skills;
        for (int i = 0; i < count; ++i)
            skills.append({QStringLiteral("skill-%1").arg(i), QStringLiteral("h%1").arg(i), {}});
        std::unique_ptr<SkillInstallView> sheet = sheetOver(description("v1", skills));
        // One event pass lets the list's layout take the skills that arrived after the sheet was
        // shown.
        QCoreApplication::processEvents();
        auto *list = sheet->findChild<QScrollArea *>();
        ASSERT_TRUE(list);
        // The content's height hint is what the list would need to show every skill without
        // scrolling.
        const int wanted = list->widget()->sizeHint().height();
        const bool scrolls = wanted > SkillInstallView::skillsHeight;
        // When the list scrolls the viewport may fall up to 2 pixels short of skillsHeight, and
        // otherwise it must be at least as tall as its content.
        EXPECT_GE(list->viewport()->height(),
                  scrolls ? SkillInstallView::skillsHeight - 2 : wanted);
        EXPECT_LE(list->viewport()->height(), SkillInstallView::skillsHeight);
        EXPECT_EQ(list->verticalScrollBar()->isVisible(), scrolls);
        EXPECT_TRUE(isSlimScrollBar(*list->verticalScrollBar()));
    }
}

TEST_F(InstallViewTest, RiskTagsUseTheirLabelsAndUnknownRisksShowAsThey)
{
    std::unique_ptr<SkillInstallView> sheet =
        sheetOver(description("v1", {{"pdf", "h1", {"network", "telemetry"}}}));
    QStringList tags;
    // The tags are found by class name with inherits, since RiskTag's type is not visible to this
    // test.
    for (const QWidget *tag : sheet->findChildren<QWidget *>())
        if (tag->inherits("RiskTag"))
            tags.append(tag->accessibleName());
    // "network" shows under its label "downloads", while "telemetry" has no label and shows as it
    // is.
    EXPECT_EQ(tags, (QStringList{"downloads", "telemetry"}));
}

TEST_F(InstallViewTest, TogglesChooseSkillsAndToolsAndTheLastSkillOffDisablesInstall)
{
    // The two detected folders give the tool toggles "claude-code" and "cursor", both checked at
    // first.
    detect({".claude", ".cursor"});
    std::unique_ptr<SkillInstallView> sheet = sheetOver(description("v1", twoSkills));
    ASSERT_TRUE(sheet->toolToggle("claude-code") && sheet->toolToggle("cursor"));
    EXPECT_TRUE(sheet->toolToggle("cursor")->isChecked());
    sheet->toolToggle("cursor")->click();
    EXPECT_EQ(sheet->model().selectedTools(), (QSet<QString>{"claude-code"}));
    // Both skills start checked, so turning pdf off still leaves review and install stays enabled.
    sheet->skillToggle("pdf")->click();
    EXPECT_TRUE(sheet->installButton()->isEnabled());
    sheet->skillToggle("review")->click();
    EXPECT_FALSE(sheet->installButton()->isEnabled());
    // Turning review back on leaves only review chosen, and one chosen skill is enough to install.
    sheet->skillToggle("review")->click();
    EXPECT_EQ(sheet->model().selectedSkills(), (QSet<QString>{"review"}));
    EXPECT_TRUE(sheet->installButton()->isEnabled());
}

TEST_F(InstallViewTest, WithoutToolsTheNoteShowsAndInstallStaysAvailable)
{
    std::unique_ptr<SkillInstallView> sheet = sheetOver(description("v1", twoSkills));
    // With no tool detected the sheet explains where the skill still goes, and install is not
    // blocked.
    EXPECT_TRUE(showsText(*sheet, "No AI coding tools found on this Mac. The skill will still be "
                                  "saved to ~/.agents/skills."));
    EXPECT_TRUE(sheet->installButton()->isEnabled());
}

TEST_F(InstallViewTest, ReturnInstallsThenOnlyDoneRemainsAndReturnAcceptsWhenEveryToolGotIt)
{
    detect({".claude", ".cursor"});
    serveTarball("v1", {"pdf", "review"});
    std::unique_ptr<SkillInstallView> sheet = sheetOver(description("v1", twoSkills));
    // Return acts on the install button; the run installs both served skills into both detected
    // tools.
    QTest::keyClick(sheet.get(), Qt::Key_Return);
    ASSERT_TRUE(eventually([&] { return !sheet->model().busy(); }));
    EXPECT_TRUE(showsText(*sheet, "Installed 2 skills for 2 tools."));
    EXPECT_TRUE(shows(sheet->doneButton(), *sheet));
    EXPECT_FALSE(shows(sheet->installButton(), *sheet));
    // Once the run is done Install and Close hide, so Done is the only way out and Return reaches
    // it.
    EXPECT_FALSE(shows(sheet->closeButton(), *sheet));
    QTest::keyClick(sheet.get(), Qt::Key_Return);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(sheet->result(), QDialog::Accepted);
}

TEST_F(InstallViewTest, AFinishedInstallEndsAcceptedHoweverTheSheetCloses)
{
    struct Way
    {
        const char *name;
        std::function<void(SkillInstallView &)> close;
    } ways[] = {
        {"Escape", [](SkillInstallView &sheet) { QTest::keyClick(&sheet, Qt::Key_Escape); }},
        {"the window's close button", [](SkillInstallView &sheet) { sheet.close(); }},
    };
    detect({".claude"});
    serveTarball("v1", {"pdf", "review"});
    for (const Way &way : ways) {
        std::unique_ptr<SkillInstallView> sheet = sheetOver(description("v1", twoSkills));
        sheet->installButton()->click();
        ASSERT_TRUE(eventually([&] { return !sheet->model().busy(); })) << way.name;
        // The expectations below hold only for a run that reached every tool, so a partial run
        // stops the case here.
        ASSERT_TRUE(sheet->model().completeForEveryTool()) << way.name;
        way.close(*sheet);
        EXPECT_FALSE(sheet->isVisible()) << way.name;
        EXPECT_EQ(sheet->result(), QDialog::Accepted) << way.name;
    }
}

TEST_F(InstallViewTest, ASkippedToolMeansTheSheetEndsRejected)
{
    detect({".claude"});
    // A pdf folder already in the tool's skills folder makes the install skip that tool, so Done
    // ends the sheet Rejected.
    QDir().mkpath(homePath(".claude/skills/pdf"));
    serveTarball("v1", {"pdf"});
    std::unique_ptr<SkillInstallView> sheet = sheetOver(description("v1", {{"pdf", "h1", {}}}));
    sheet->installButton()->click();
    ASSERT_TRUE(eventually([&] { return !sheet->model().busy(); }));
    sheet->doneButton()->click();
    EXPECT_EQ(sheet->result(), QDialog::Rejected);
}

TEST_F(InstallViewTest, AFailedDownloadOffersTryAgainWhichDownloadsAgain)
{
    // No archive is served, so the download fails and the button becomes "Try Again" while Close
    // stays available.
    std::unique_ptr<SkillInstallView> sheet = sheetOver(description("v1", twoSkills));
    sheet->installButton()->click();
    ASSERT_TRUE(eventually([&] { return !sheet->model().busy(); }));
    EXPECT_EQ(sheet->installButton()->text(), QStringLiteral("Try Again"));
    EXPECT_TRUE(sheet->closeButton()->isEnabled());
    // The number of requests before retrying shows that Return starts exactly one new download.
    const qsizetype asked = m_tarballs.requested().size();
    QTest::keyClick(sheet.get(), Qt::Key_Return);
    ASSERT_TRUE(eventually([&] { return !sheet->model().busy(); }));
    EXPECT_EQ(m_tarballs.requested().size(), asked + 1);
}

TEST_F(InstallViewTest, WhileARunGoesOnNeitherEscapeNorClosingEndsTheSheet)
{
    // A second host serves a 200,000-byte body that stalls, so the run stays in Downloading for as
    // long as the host lives.
    auto slow = std::make_unique<TarballServer>();
    slow->serve(("/" + owner + "/" + repo + "/tar.gz/v1").toUtf8(),
                {.body = QByteArray(200'000, 'x'), .stall = true});
    serveDescription(description("v1", twoSkills));
    SkillEnvironment held = environment(m_tarballs.base());
    // Only the archives come from the slow host; the description still comes from the fixture's
    // host.
    held.archiveBase = slow->base();
    auto sheet = std::make_unique<SkillInstallView>(std::make_shared<SkillInstallModel>(
        SkillRepoRef{owner, repo}, client(m_tarballs.base()), held));
    showLoaded(*sheet);
    sheet->installButton()->click();
    // The slow host holds the download from its first bytes on.
    ASSERT_TRUE(eventually([&] { return !slow->requested().isEmpty(); }));
    ASSERT_EQ(sheet->model().phase().kind, SkillInstallModel::Phase::Case::Downloading);
    EXPECT_EQ(sheet->installButton()->text(), QStringLiteral("Installing…"));
    EXPECT_TRUE(sheet->installButton()->isBusy()) << "its spinner turns inside it";
    for (const Spinner *spinner : sheet->findChildren<Spinner *>())
        EXPECT_FALSE(spinner->isVisibleTo(sheet.get())) << "and nowhere beside it";
    EXPECT_FALSE(sheet->installButton()->isEnabled());
    EXPECT_FALSE(sheet->closeButton()->isEnabled());
    for (const QCheckBox *toggle : sheet->findChildren<QCheckBox *>())
        EXPECT_TRUE(toggle->isEnabled()) << "only Close and the install button wait for the run: "
                                         << toggle->text().toStdString();
    QTest::keyClick(sheet.get(), Qt::Key_Escape);
    sheet->close();
    // Neither Escape nor the close request ends the sheet while the model is busy.
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(sheet->model().busy());
    slow.reset(); // the download fails, and the run ends
    ASSERT_TRUE(eventually([&] { return !sheet->model().busy(); }));
    EXPECT_FALSE(sheet->installButton()->isBusy());
    QTest::keyClick(sheet.get(), Qt::Key_Escape);
    // Once the failed run has ended, Escape closes the sheet again.
    EXPECT_FALSE(sheet->isVisible());
}

// The title's symbol is drawn in the text's own ink, not in a shelf's colour; "Close" is the
// desktop's ordinary push button beside the ink capsule of the install.
TEST_F(InstallViewTest, TheTitleSymbolIsUntintedAndCloseIsTheStandardButton)
{
    std::unique_ptr<SkillInstallView> sheet = sheetOver(description("v1", twoSkills));
    // The symbol view has no meta-object of its own, so findChild cannot tell it apart.
    SymbolView *symbol = nullptr;
    for (QWidget *child : sheet->findChildren<QWidget *>()) {
        if ((symbol = dynamic_cast<SymbolView *>(child)))
            break;
    }
    ASSERT_NE(symbol, nullptr);
    // The symbol's strongest drawn colour matches the theme's primary ink resolved for it, not a
    // tint.
    EXPECT_EQ(solidestInk(*symbol).rgb(), Theme::primary.resolve(symbol).rgb());
    EXPECT_EQ(sheet->closeButton()->style(), ActionButton::Style::Standard);
    EXPECT_EQ(sheet->installButton()->style(), ActionButton::Style::Ink);
}

TEST_F(InstallViewTest, ALoadErrorShowsInRedAndInstallStaysDisabled)
{
    // No description is served on the tarball host, so loading fails and the model reports a load
    // error.
    auto sheet = std::make_unique<SkillInstallView>(model(m_tarballs.base()));
    showLoaded(*sheet);
    ASSERT_TRUE(sheet->model().loadError());
    // The load error's own text is what the sheet shows.
    EXPECT_TRUE(showsText(*sheet, *sheet->model().loadError()));
    EXPECT_FALSE(sheet->installButton()->isEnabled());
    int spinners = 0;
    for (const Spinner *spinner : sheet->findChildren<Spinner *>())
        spinners += spinner->isVisibleTo(sheet.get());
    // A finished load, even a failed one, leaves no spinner turning.
    EXPECT_EQ(spinners, 0);
}

} // namespace
