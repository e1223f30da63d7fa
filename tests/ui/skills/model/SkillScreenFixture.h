#pragma once

#include "api/APIClient.h"
#include "api/FakeSecrets.h"
#include "common/Eventually.h"
#include "common/QtPrinters.h"
#include "library/LibraryModel.h"
#include "server/ServerProcess.h"
#include "skills/TarballServer.h"
#include "store/LibraryStore.h"
#include "sync/Task.h"
#include "ui/skills/model/SkillEnvironment.h"
#include "ui/skills/model/SkillParts.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QJsonObject>
#include <QMap>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

// Runs the event loop until the task has ended.
template<typename T> void finish(const Task<T> &task)
{
    const QFuture<T> future = task.future();
    ASSERT_TRUE(eventually([&] { return future.isFinished(); }));
}

// One skill of a catalogue version: its folder in the repository and the hash both the
// listing and the lock file carry.
struct CatalogueSkill
{
    QString name;
    QString hash;
    QStringList risks;
    QString path; // "skills/<name>" when empty
};

// The private home, a temporary folder of its own for each test (so a test can tell it was
// left empty), the real server over a catalogue, the tarball host, a library and settings.
class SkillScreens : public testing::Test
{
protected:
    static inline const QString owner = QStringLiteral("acme");
    static inline const QString repo = QStringLiteral("agent-skills");

    void SetUp() override;
    void TearDown() override;

    QString home() const;
    QString homePath(const QString &relative) const { return home() + u'/' + relative; }
    // Makes the folders that show the tools with these ids installed.
    void detect(const QStringList &folders) const;
    QString temp() const { return m_runTemp; }
    // Whatever is left in the test's temporary folder.
    QStringList tempLeftovers() const;

    // The catalogue "acme/agent-skills" at a ref with these skills, and the server over it;
    // the same data folder and port on each start, so a session and the clients made
    // before outlive a restart.
    static QJsonObject catalogue(const QString &ref, const QList<CatalogueSkill> &skills);
    void startServer(const QJsonObject &catalogue);
    // What the server answers for the repository of such a catalogue.
    static QJsonObject description(const QString &ref, const QList<CatalogueSkill> &skills);
    QUrl serverBase() const { return m_server->baseUrl(); }
    // Makes an anonymous session, which update checks need.
    void openSession();

    // A repository tarball of the skills (each a folder "skills/<name>" with a SKILL.md
    // naming the ref), served at the ref.
    void serveTarball(const QString &ref, const QStringList &skills,
                      const QString &repository = repo);
    // Installs the skills of the repository at the ref for the detected tools, as an earlier
    // run would have, each with its hash as the lock file's folder hash.
    void install(const QString &ref, const QList<CatalogueSkill> &skills);

    // The description of "acme/<repository>" the real server would give, served by the
    // tarball host instead, where a test must count look-ups or needs a shape the server
    // cannot give.
    void serveDescription(const QJsonObject &description, const QString &repository = repo);

    SkillEnvironment environment(const std::optional<QUrl> &apiBase);
    APIClient client(const QUrl &base) const;
    ClientEnvironment clientEnvironment() const;
    // The library model; with a server it owns a sync engine.
    LibraryModel &library(const std::optional<QUrl> &apiBase = std::nullopt);
    // The parts of that model the skills screens take.
    SkillParts parts(const std::optional<QUrl> &apiBase = std::nullopt);

    // The installed copy's SKILL.md, and the lock entry's folder hash.
    QByteArray installedSkillFile(const QString &name) const;
    QString lockedHash(const QString &name) const;

    QTemporaryDir m_folder; // outside the test's temporary folder
    std::shared_ptr<FakeSecrets> m_secrets = std::make_shared<FakeSecrets>();
    QString m_deviceID;
    std::unique_ptr<QSettings> m_settings;
    std::unique_ptr<LibraryStore> m_store;
    std::unique_ptr<LibraryModel> m_library;
    std::unique_ptr<ServerProcess> m_server;
    TarballServer m_tarballs;

private:
    // The repository's tree at the ref, outside the test's temporary folder: its top folder.
    QString buildTree(const QString &ref, const QStringList &skills, const QString &repository);

    QString m_outerTemp;
    QString m_runTemp;
    int m_trees = 0;
};
