/*
 * Checks, end to end, that a launched program notices an installed skill whose catalogue entry has
 * changed. A catalogue file is written into a fresh home and handed to a local server. The home is
 * installed pointing at that server's base URL, and a lock entry records the pdf skill at ref v1
 * with tree sha 1111, while the catalogue offers v2 with aaaa. The program is then started and its
 * log watched for the checker's summary.
 */
#include "common/Eventually.h"
#include "e2e/Quillmoor.h"
#include "server/ServerProcess.h"
#include "skills/AgentTable.h"
#include "skills/SkillInstaller.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The catalogue's "acme/agent-skills", whose "pdf" skill has moved on to a new folder hash.
QByteArray catalogue()
{
    // Tree sha and folder hash are both "aaaa", neither matching the "1111" the lock records
    // below.
    const QJsonObject skill{{"name", "pdf"},     {"path", "skills/pdf"}, {"description", "PDFs."},
                            {"treeSha", "aaaa"}, {"folderHash", "aaaa"}, {"risks", QJsonArray()}};
    const QJsonObject repository{
        {"owner", "acme"}, {"repo", "agent-skills"}, {"description", "Skills."},
        {"stars", 1},      {"language", "Python"},   {"defaultBranch", "main"},
        {"ref", "v2"},     {"marketplace", false},   {"skills", QJsonArray{skill}}};
    return QJsonDocument(QJsonObject{{"repositories", QJsonArray{repository}}}).toJson();
}

// The program's start-up starts the skill update checker on its own library: 20 s after
// launch the installed skill's newer version reaches the library, which the panel lists.
TEST(SkillUpdateEndToEnd, TheProgramChecksItsInstalledSkillsSoonAfterLaunch)
{
    QuillmoorHome home;
    QFile file(home.path(QStringLiteral("catalogue.json")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(catalogue());
    file.close();
    // The file is closed above so its bytes are on disk before the server reads it by path.
    ServerProcess server({QStringLiteral("--catalogue"), file.fileName()});
    ASSERT_TRUE(server.isRunning()) << server.errors().toStdString();
    home.installWithProperties(R"({"VodeRUZEzud":")" + server.baseUrl().toString().toUtf8() +
                               R"("})");
    // Written before launch, so the lock is in place when the program starts.
    const SkillInstaller installer(home.path(QStringLiteral("home")), AgentTable::bundled());
    installer.writeLock({.owner = QStringLiteral("acme"),
                         .repo = QStringLiteral("agent-skills"),
                         .ref = QStringLiteral("v1"),
                         .path = QStringLiteral("skills/pdf"),
                         .name = QStringLiteral("pdf"),
                         .treeSha = QStringLiteral("1111")},
                        QDateTime::currentDateTimeUtc());

    std::unique_ptr<RunningQuillmoor> app = home.start({});
    const QString found = QStringLiteral("skill update check: 1 with updates");
    // Up to 60 000 ms, room well over the 20 s delay, for the line counting one skill with
    // updates.
    EXPECT_TRUE(eventually([&] { return app->readLog().contains(found); }, 60'000))
        << app->log.toStdString();
    app->process->terminate();
    app->process->waitForFinished();
}

} // namespace
