/*
 * Renders the skills screens in each appearance and saves each one as a PNG for a person to look
 * at. The screens are the install sheet (loaded, mid-install, done, downloading, failed, load
 * error), the manager window (empty, and with rows), and the import sheet. Each test drives the
 * real models against the fixture's local servers and waits with eventually() for the state it
 * wants before calling save(). save() settles pending layouts, checks that the grab was drawn,
 * writes a file named after the shot and the appearance, and checks the wording shown. SetUp swaps
 * the application palette for the parameter's appearance, and TearDown restores the one it saved,
 * so colours do not carry from one parameter into the next.
 */
#include "SkillScreenFixture.h"
#include "base/Clock.h"
#include "common/DrawnPicture.h"
#include "common/WidgetTexts.h"
#include "fakes/FakeUrlOpener.h"
#include "present/InterfaceWords.h"
#include "ui/kit/ActionButton.h"
#include "ui/kit/ThemeAppearance.h"
#include "ui/skills/SkillImportSheet.h"
#include "ui/skills/SkillInstallView.h"
#include "ui/skills/SkillsWindow.h"
#include "ui/skills/model/SkillInstallModel.h"
#include "ui/skills/model/SkillsManagerModel.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTranslator>

namespace {

// Three catalogue skills whose list field holds two, zero and one entries, so the pictures show
// rows with several, none and one of them.
const QList<CatalogueSkill> threeSkills{
    {"pdf", "h1", {"scripts", "network"}}, {"review", "h2", {}}, {"slides", "h3", {"hooks"}}};

// Pictures of the skills screens in one appearance each, for a person to look at.
class SkillViewsGallery : public SkillScreens, public testing::WithParamInterface<Appearance>
{
protected:
    // Runs the base fixture's setup first, so the servers and home folder exist before the palette
    // changes.
    void SetUp() override
    {
        SkillScreens::SetUp();
        // The application's Linux wording, as it shows on screen.
        static QTranslator *const words = installInterfaceWords(*qApp);
        ASSERT_TRUE(words);
        // The current palette is kept before it is replaced, so TearDown can put it back for the
        // next test.
        m_previous = QApplication::palette();
        QApplication::setPalette(ThemeAppearance::palette(GetParam()));
        // The pictures directory is created if missing; mkpath also succeeds when it already
        // exists.
        QDir().mkpath(QStringLiteral(SKILLS_PICTURES_DIR));
    }
    void TearDown() override
    {
        // The palette is restored before the base teardown, in the reverse order of SetUp.
        QApplication::setPalette(m_previous);
        SkillScreens::TearDown();
    }

    // Writes SKILLS_PICTURES_DIR/<name>-<look>.png; for example, the Dark parameter and
    // "install-done" give install-done-dark.png. Failures carry the shot's name so the failing
    // picture can be found.
    void save(QWidget &widget, const QString &name) const
    {
        const QString look =
            GetParam() == Appearance::Dark ? QStringLiteral("dark") : QStringLiteral("light");
        // A layout that changes posts its parent's in turn: let them all settle.
        for (int round = 0; round < 4; ++round)
            QCoreApplication::processEvents();
        // grab() renders the widget at its current size, and isDrawn judges the image against that
        // same size.
        const QImage picture = widget.grab().toImage();
        EXPECT_TRUE(isDrawn(picture, widget.size())) << name.toStdString();
        EXPECT_TRUE(picture.save(QStringLiteral(SKILLS_PICTURES_DIR "/%1-%2.png").arg(name, look)));
        // What a user of this desktop reads: no other desktop's computer, phone or keys.
        const QStringList foreign = foreignDesktopTexts(widget);
        EXPECT_TRUE(foreign.isEmpty())
            << name.toStdString() << ": " << foreign.join(u'\n').toStdString();
    }

    // Starts from the fixture's v1 description of the three skills and adds a repository
    // description and a description for the first skill, so the sheet has both texts to show.
    // QJsonObject::value returns a copy, so each nested level is taken out, changed and inserted
    // back in turn; without the reinsertions the returned answer would be unchanged.
    QJsonObject describedRepository() const
    {
        QJsonObject answer = description("v1", threeSkills);
        QJsonObject info = answer.value("info").toObject();
        info.insert("description", "Skills for writing, reviewing and presenting documents.");
        answer.insert("info", info);
        QJsonObject skills = answer.value("skills").toObject();
        QJsonArray entries = skills.value("skills").toArray();
        QJsonObject first = entries[0].toObject();
        first.insert("description", "Reads and fills PDF forms, and merges scanned pages.");
        entries[0] = first;
        skills.insert("skills", entries);
        answer.insert("skills", skills);
        return answer;
    }

    // Builds an install sheet for owner/repo with three tools detected and the described
    // repository served. The sheet fetches archives from archiveBase, which lets a test swap in a
    // stalling server. It waits for the model's detail so the first picture is the loaded sheet; a
    // timeout is reported without stopping the test.
    std::unique_ptr<SkillInstallView> sheet(const QUrl &archiveBase)
    {
        detect({".claude", ".cursor", ".gemini"});
        serveDescription(describedRepository());
        SkillEnvironment environment = this->environment(m_tarballs.base());
        environment.archiveBase = archiveBase;
        auto shown = std::make_unique<SkillInstallView>(std::make_shared<SkillInstallModel>(
            SkillRepoRef{owner, repo}, client(m_tarballs.base()), environment));
        shown->show();
        EXPECT_TRUE(eventually([&] { return shown->model().detail().has_value(); }));
        return shown;
    }

    QPalette m_previous;
    FakeUrlOpener m_opener;
};

// The install runs against the fixture's tarball server, which serves all three skills at v1.
TEST_P(SkillViewsGallery, InstallSheetFromLoadedToDone)
{
    serveTarball("v1", {"pdf", "review", "slides"});
    std::unique_ptr<SkillInstallView> shown = sheet(m_tarballs.base());
    save(*shown, QStringLiteral("install-loaded"));
    // The handler is connected after the loaded shot, so it only sees phases of the install. It
    // takes the middle picture when the model reports Installing at index 2. The view is the
    // connection's context, so the handler goes away with the view.
    QObject::connect(&shown->model(), &SkillInstallModel::phaseChanged, shown.get(), [&] {
        const SkillInstallModel::Phase &phase = shown->model().phase();
        if (phase.kind == SkillInstallModel::Phase::Case::Installing && phase.index == 2)
            save(*shown, QStringLiteral("install-two-of-three"));
    });
    shown->installButton()->click();
    ASSERT_TRUE(eventually([&] { return !shown->model().busy(); }));
    save(*shown, QStringLiteral("install-done"));
}

// A 2,000,000-byte body that stalls keeps the download in progress. The downloading shot waits
// until some bytes have arrived, so it shows progress rather than an empty bar.
TEST_P(SkillViewsGallery, InstallSheetDownloadingAndFailed)
{
    auto slow = std::make_unique<TarballServer>();
    slow->serve(("/" + owner + "/" + repo + "/tar.gz/v1").toUtf8(),
                {.body = QByteArray(2'000'000, 'x'), .stall = true});
    std::unique_ptr<SkillInstallView> shown = sheet(slow->base());
    shown->installButton()->click();
    ASSERT_TRUE(eventually([&] { return shown->model().phase().received > 0; }));
    save(*shown, QStringLiteral("install-downloading"));
    // Destroying the server ends the stalled transfer, so the model stops being busy; the last
    // shot is the failed sheet.
    slow.reset();
    ASSERT_TRUE(eventually([&] { return !shown->model().busy(); }));
    save(*shown, QStringLiteral("install-failed"));
}

// Asks for a repository named "missing" with a single tool detected, and takes the picture once
// the model holds a load error.
TEST_P(SkillViewsGallery, InstallSheetWithALoadError)
{
    detect({".claude"});
    auto shown = std::make_unique<SkillInstallView>(std::make_shared<SkillInstallModel>(
        SkillRepoRef{owner, "missing"}, client(m_tarballs.base()), environment(m_tarballs.base())));
    shown->show();
    ASSERT_TRUE(eventually([&] { return shown->model().loadError().has_value(); }));
    save(*shown, QStringLiteral("install-load-error"));
}

TEST_P(SkillViewsGallery, SkillsWindowWithRowsAndEmpty)
{
    detect({".claude", ".cursor", ".gemini"});
    {
        SkillsWindow empty(parts(), [this] { return environment(std::nullopt); },
                           {*m_settings, m_opener, SystemClock::shared()});
        empty.show();
        ASSERT_TRUE(eventually([&] { return empty.view()->model().loaded(); }));
        save(empty, QStringLiteral("window-empty"));
    }
    // The v2 catalogue lacks "old", which is installed at v1, and only gamma is recorded as having
    // an update. The window below therefore has an update badge, a running update and a removable
    // extra skill all at once.
    startServer(catalogue("v2", {{"alpha", "a2"}, {"beta", "b2"}, {"gamma", "g2"}}));
    install("v1", {{"alpha", "a1"}, {"beta", "b1"}, {"gamma", "g1"}, {"old", "o1"}});
    auto slow = std::make_unique<TarballServer>();
    slow->serve(("/" + owner + "/" + repo + "/tar.gz/v2").toUtf8(),
                {.body = QByteArray(2'000'000, 'x'), .stall = true});
    library().setSkillUpdates({SkillUpdate{"gamma", owner, repo, "skills/gamma"}});
    // Each environment the window asks for reads catalogue data from the fixture's server but
    // fetches archives from the stalling one.
    SkillsWindow window(parts(),
                        [&] {
                            SkillEnvironment held = environment(serverBase());
                            held.archiveBase = slow->base();
                            return held;
                        },
                        {*m_settings, m_opener, SystemClock::shared()});
    window.show();
    ASSERT_TRUE(eventually([&] { return window.view()->model().loaded(); }));
    SkillsManagerModel &model = window.view()->model();
    // The returned task is held so the test can wait for the run to end before the fixture goes.
    const Task<void> updating = model.update({model.skills().at(1)});
    ASSERT_TRUE(eventually([&] { return !model.working().isEmpty(); }));
    // "old" is found by name rather than by position in the model's list.
    InstalledSkill old;
    for (const InstalledSkill &skill : model.skills())
        if (skill.name == QStringLiteral("old"))
            old = skill;
    model.uninstall(old);
    // The uninstall's message fills the footer, so the rows shot shows a running update and a
    // message together.
    ASSERT_TRUE(eventually([&] { return model.message().has_value(); }));
    save(window, QStringLiteral("window-rows"));
    // Destroying the stalling server lets the update run fail and finish.
    slow.reset();
    // The run ends, check included, before the library it reports to goes.
    ASSERT_TRUE(eventually([&] { return updating.future().isFinished(); }));
}

TEST_P(SkillViewsGallery, ImportSheet)
{
    // Fills the sheet with each kind of entry: five GitHub addresses, one address on another host,
    // and one pasted text whose second field is false.
    QList<SkillImport::Item> items;
    for (const char *name : {"acme/agent-skills", "mosswood/tools", "tern/notes",
                             "brightline/writing-kit", "oak/research"})
        items.append(
            {QStringLiteral("https://github.com/") + QLatin1String(name), true, {"one", "two"}});
    items.append({"https://skills.example.com/pack", true, {"pack"}});
    items.append({"Skill: scratch\nNotes kept by hand.", false, {"scratch"}});
    SkillImportSheet shown(items, parts(), *m_settings);
    shown.show();
    save(shown, QStringLiteral("import"));
}

// Each test runs once per appearance, and save() names its files after the appearance.
INSTANTIATE_TEST_SUITE_P(Appearances, SkillViewsGallery,
                         testing::Values(Appearance::Light, Appearance::Dark));

} // namespace
