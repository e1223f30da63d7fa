/*
 * Tests SkillImporter, which turns the sources of installed skills into clips on the Skills shelf.
 * pending() lists the sources whose text is not yet stored, and offerOnce() makes that offer only
 * while the settings show it unanswered. run() stores the items, marks the offer answered, makes
 * the library model re-read the store and wakes sync when there is an engine. The fixture writes
 * lock-file entries by hand to stand for skills that another installer added.
 */
#include "SkillScreenFixture.h"
#include "clips/ContentHash.h"
#include "clips/Intake.h"
#include "store/LibraryFilter.h"
#include "sync/SyncEngine.h"
#include "ui/skills/model/SkillImporter.h"
#include "ui/skills/model/SkillSettings.h"

#include <QJsonDocument>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

class Importer : public SkillScreens
{
protected:
    void SetUp() override
    {
        SkillScreens::SetUp();
        // Detecting the Claude folder gives every test one tool to install for.
        detect({".claude"});
    }

    // A skill of another source, recorded in the lock file as another installer would.
    void installFrom(const QString &name, const QString &sourceType, const QString &source)
    {
        // detect() creates the folder, so the SKILL.md can be written into it.
        detect({".agents/skills/" + name});
        QFile skill(homePath(".agents/skills/" + name + "/SKILL.md"));
        ASSERT_TRUE(skill.open(QIODevice::WriteOnly));
        // The front matter gives the skill a name and a description.
        skill.write("---\nname: " + name.toUtf8() + "\ndescription: " + name.toUtf8() + ".\n---\n");
        skill.close();
        QFile lockFile(homePath(".agents/.skill-lock.json"));
        QJsonObject lock;
        // With no lock file yet the merge starts from an empty object; otherwise entries written
        // earlier are kept and only this skill's entry is set.
        if (lockFile.open(QIODevice::ReadOnly)) {
            lock = QJsonDocument::fromJson(lockFile.readAll()).object();
            lockFile.close();
        }
        QJsonObject skills = lock["skills"].toObject();
        skills[name] = QJsonObject{{"sourceType", sourceType}, {"source", source}};
        lock["version"] = 3;
        lock["skills"] = skills;
        ASSERT_TRUE(lockFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
        lockFile.write(QJsonDocument(lock).toJson());
    }

    QStringList texts(const QList<SkillImport::Item> &items)
    {
        QStringList list;
        for (const SkillImport::Item &item : items)
            list.append(item.text);
        return list;
    }

    static inline const QString repoAddress =
        QStringLiteral("https://github.com/acme/agent-skills");
};

TEST_F(Importer, NothingInstalledMakesNoOffer)
{
    // With nothing installed there is no offer, and the offer is not marked answered either.
    EXPECT_EQ(SkillImporter::offerOnce(*m_store, *m_settings).result(), std::nullopt);
    EXPECT_FALSE(SkillSettings::importOffered(*m_settings));
}

TEST_F(Importer, OffersSourcesNotYetInTheLibraryAndAgainOnceTheirClipIsDeleted)
{
    install("v1", {{"pdf", "1111"}, {"review", "2222"}});
    const auto offer = SkillImporter::offerOnce(*m_store, *m_settings).result();
    ASSERT_TRUE(offer);
    ASSERT_EQ(offer->size(), 1);
    EXPECT_EQ((*offer)[0].text, repoAddress);
    EXPECT_EQ((*offer)[0].skills, (QStringList{"pdf", "review"}));

    // The address is copied with surrounding blanks and a newline, and it still counts as stored,
    // so pending() must match on the trimmed text.
    library().ingest(
        CopyEvent{.text = "  " + repoAddress + "\n", .at = QDateTime::currentDateTimeUtc()});
    EXPECT_TRUE(SkillImporter::pending(*m_store).isEmpty());
    EXPECT_EQ(SkillImporter::offerOnce(*m_store, *m_settings).result(), std::nullopt);

    // The ingested address is the only clip in the store; deleting it makes the source pending
    // again.
    const std::optional<Clip> clip = m_store->fetch(LibraryFilter{}).value(0);
    ASSERT_TRUE(clip);
    library().deleteClip(*clip);
    EXPECT_EQ(texts(SkillImporter::pending(*m_store)), QStringList{repoAddress});
}

TEST_F(Importer, AnAnsweredOfferIsNotMadeAgain)
{
    install("v1", {{"pdf", "1111"}});
    // Declining marks the offer answered, so offerOnce() stays silent while pending() still lists
    // the source.
    SkillImporter::decline(*m_settings);
    EXPECT_EQ(SkillImporter::offerOnce(*m_store, *m_settings).result(), std::nullopt);
    EXPECT_EQ(SkillImporter::pending(*m_store).size(), 1);
}

TEST_F(Importer, ImportsEveryItemOntoTheSkillsShelf)
{
    for (int at = 1; at <= 6; ++at)
        installFrom(QString("web%1").arg(at), "well-known",
                    QString("https://skills%1.dev/pack").arg(at));
    installFrom("local", "local", "file:///opt/skills/local");
    const QList<SkillImport::Item> items = SkillImporter::pending(*m_store);
    ASSERT_EQ(items.size(), 7);
    // A source of type "local" becomes plain text that starts with "Skill: local", not a link
    // clip.
    EXPECT_FALSE(items.last().isLink);
    EXPECT_TRUE(items.last().text.startsWith("Skill: local"));

    // run() returns how many items it stored: six web packs plus the local skill make 7.
    EXPECT_EQ(SkillImporter::run(items, parts(), *m_settings), 7);
    EXPECT_TRUE(SkillSettings::importOffered(*m_settings));
    EXPECT_TRUE(SkillImporter::pending(*m_store).isEmpty());
    for (const SkillImport::Item &item : items) {
        // Each item is found again by the content hash of its text.
        const QList<Clip> clips = m_store->fetch(LibraryFilter{});
        const auto found = std::find_if(clips.begin(), clips.end(), [&](const Clip &clip) {
            return clip.contentHash == ContentHash::ofText(item.text);
        });
        ASSERT_NE(found, clips.end()) << item.text.toStdString();
        EXPECT_EQ(found->userCollection, Collection::Skills);
        EXPECT_EQ(found->sourceApp, SkillImporter::sourceApp);
        EXPECT_EQ(found->kind, item.isLink ? ClipKind::Url : ClipKind::Text);
    }
}

TEST_F(Importer, AnEmptyImportStillAnswersTheOfferAndWakesSync)
{
    // A running server, even with an empty catalogue, gives the library model a sync engine to
    // watch.
    startServer(catalogue("v1", {}));
    LibraryModel &model = library(serverBase());
    ASSERT_NE(model.sync(), nullptr);
    QSignalSpy passes(model.sync(), &SyncEngine::passFinished);
    model.startSync();
    ASSERT_TRUE(eventually([&] { return passes.size() >= 1; }));
    // The passes counted so far are kept, so that only a pass started by the import satisfies the
    // wait below.
    const qsizetype before = passes.size();

    EXPECT_EQ(SkillImporter::run({}, parts(), *m_settings), 0);
    EXPECT_TRUE(SkillSettings::importOffered(*m_settings));
    ASSERT_TRUE(eventually([&] { return passes.size() > before; }));
}

TEST_F(Importer, AnImportRefreshesTheModelsListEvenWithNothingToStore)
{
    const auto copy = [](const QString &text) {
        return *Intake::clip(CopyEvent{.text = text, .at = QDateTime::currentDateTimeUtc()});
    };
    LibraryModel &model = library();
    m_store->ingest(copy(QStringLiteral("written here")));
    ASSERT_TRUE(eventually([&] { return model.clips().size() == 1; }));
    // A write through another connection reaches the model only when it reads again.
    const std::unique_ptr<LibraryStore> other =
        LibraryStore::openFile(m_folder.filePath(QStringLiteral("library.sqlite")),
                               m_folder.filePath(QStringLiteral("images")));
    other->ingest(copy(QStringLiteral("written elsewhere")));

    // Even with no items, run() makes the model read the store again, so the clip written
    // elsewhere appears.
    SkillImporter::run({}, parts(), *m_settings);
    ASSERT_TRUE(eventually([&] { return model.clips().size() == 2; }));
    EXPECT_TRUE(std::any_of(model.clips().begin(), model.clips().end(), [](const Clip &clip) {
        return clip.text == QStringLiteral("written elsewhere");
    }));
}

TEST_F(Importer, WithoutASyncEngineTheClipsAreStillStored)
{
    install("v1", {{"pdf", "1111"}});
    // Without a server the library has no sync engine; run() still stores the one pending source.
    ASSERT_EQ(library().sync(), nullptr);
    EXPECT_EQ(SkillImporter::run(SkillImporter::pending(*m_store), parts(), *m_settings), 1);
    EXPECT_TRUE(m_store->contains(ContentHash::ofText(repoAddress)));
}

} // namespace
