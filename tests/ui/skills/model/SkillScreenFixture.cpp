/*
 * Builds the setting that skill-screen tests run in: a private home, a settings file, a library
 * store, a catalogue server process and a tarball host, with the files kept under one temporary
 * folder. SetUp points TMPDIR at a per-test tmp folder so tempLeftovers() shows what the code
 * under test left there. TearDown waits for pool jobs, then drops the library and restores TMPDIR.
 * catalogue() and description() build the JSON that the server or the tarball host answers with,
 * serveTarball() packs a tree made by buildTree(), and install() lays skills into the home as if
 * an earlier run had put them there.
 */
#include "SkillScreenFixture.h"

#include "base/SecureRandom.h"
#include "skills/AgentTable.h"
#include "skills/PlainTree.h"
#include "skills/SkillInstaller.h"
#include "sync/Task.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QThreadPool>

namespace {

// Parent folders are made first so callers can write nested paths; a failed open only ends this
// helper, with the failure recorded against the test.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// A missing or unreadable file gives empty bytes, so lockedHash and installedSkillFile return
// empty values rather than failing.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void SkillScreens::SetUp()
{
    ASSERT_TRUE(m_folder.isValid());
    // HOME is cleared and made again so nothing from an earlier test remains in it.
    PlainTree::remove(home());
    QDir().mkpath(home());
    // A fresh device id for each test keeps sessions from different tests apart.
    m_deviceID = SecureRandom::uuid().toString();
    m_settings = std::make_unique<QSettings>(m_folder.filePath(QStringLiteral("settings.ini")),
                                             QSettings::IniFormat);
    m_store = LibraryStore::openFile(m_folder.filePath(QStringLiteral("library.sqlite")),
                                     m_folder.filePath(QStringLiteral("images")));
    m_outerTemp = QDir::tempPath();
    m_runTemp = m_folder.filePath(QStringLiteral("tmp"));
    QDir().mkpath(m_runTemp);
    // Temporary files made by the code under test now land in m_runTemp, inside m_folder, which is
    // the folder tempLeftovers lists.
    qputenv("TMPDIR", QFile::encodeName(m_runTemp));
}

void SkillScreens::TearDown()
{
    // Pool jobs may still be listing or cleaning up for a model the test let go of.
    QThreadPool::globalInstance()->waitForDone();
    // The model is dropped only after the pool is idle and before TMPDIR goes back.
    m_library.reset();
    qputenv("TMPDIR", QFile::encodeName(m_outerTemp));
}

QString SkillScreens::home() const
{
    return qEnvironmentVariable("HOME");
}

void SkillScreens::detect(const QStringList &folders) const
{
    // Each folder is made relative to the home, e.g. ".cursor" becomes HOME/.cursor.
    for (const QString &folder : folders)
        QDir().mkpath(homePath(folder));
}

QStringList SkillScreens::tempLeftovers() const
{
    // Hidden and system entries count too, so a leftover dot-file still shows; "." and ".." are
    // excluded, so an empty folder gives an empty list.
    return QDir(m_runTemp).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                     QDir::NoDotAndDotDot);
}

QJsonObject SkillScreens::catalogue(const QString &ref, const QList<CatalogueSkill> &skills)
{
    QJsonArray entries;
    for (const CatalogueSkill &skill : skills) {
        // A skill with no path lives at skills/<name>, and its single hash fills both treeSha and
        // folderHash.
        entries.append(
            QJsonObject{{"name", skill.name},
                        {"path", skill.path.isEmpty() ? "skills/" + skill.name : skill.path},
                        {"description", "The " + skill.name + " skill."},
                        {"treeSha", skill.hash},
                        {"folderHash", skill.hash},
                        {"risks", QJsonArray::fromStringList(skill.risks)}});
    }
    // Fixed repository details; only the ref and the skills differ between calls.
    const QJsonObject repository{
        {"owner", owner}, {"repo", repo},         {"description", "Skills for documents."},
        {"stars", 412},   {"language", "Python"}, {"defaultBranch", "main"},
        {"ref", ref},     {"marketplace", false}, {"skills", entries}};
    return QJsonObject{{"repositories", QJsonArray{repository}}};
}

QJsonObject SkillScreens::description(const QString &ref, const QList<CatalogueSkill> &skills)
{
    QJsonArray entries;
    // Same entries as in catalogue(), but without a description or folderHash.
    for (const CatalogueSkill &skill : skills) {
        entries.append(
            QJsonObject{{"name", skill.name},
                        {"path", skill.path.isEmpty() ? "skills/" + skill.name : skill.path},
                        {"treeSha", skill.hash},
                        {"risks", QJsonArray::fromStringList(skill.risks)}});
    }
    return QJsonObject{
        {"info",
         QJsonObject{{"owner", owner}, {"repo", repo}, {"stars", 412}, {"defaultBranch", "main"}}},
        {"skills", QJsonObject{{"owner", owner},
                               {"repo", repo},
                               {"ref", ref},
                               {"marketplace", false},
                               {"skills", entries}}}};
}

void SkillScreens::startServer(const QJsonObject &catalogue)
{
    QStringList port;
    // A restart listens on the port of the server it replaces, so clients made earlier keep a
    // valid base URL; the first start passes no --listen.
    if (m_server)
        port = {QStringLiteral("--listen"), QStringLiteral("127.0.0.1:%1").arg(m_server->port())};
    // The old server is released before the new one is made with its port.
    m_server.reset();
    const QString file = m_folder.filePath(QStringLiteral("catalogue.json"));
    writeFile(file, QJsonDocument(catalogue).toJson());
    const QString data = m_folder.filePath(QStringLiteral("server-data"));
    QDir().mkpath(data);
    // The server's own folder goes with the other fixtures, outside the test's temporary one.
    qputenv("TMPDIR", QFile::encodeName(m_outerTemp));
    m_server = std::make_unique<ServerProcess>(
        QStringList{QStringLiteral("--catalogue"), file, QStringLiteral("--data"), data} + port);
    qputenv("TMPDIR", QFile::encodeName(m_runTemp));
    ASSERT_TRUE(m_server->isRunning()) << m_server->errors().toStdString();
}

void SkillScreens::openSession()
{
    // A client on the current server base opens the anonymous session.
    QFuture<void> session = client(serverBase()).ensureSession();
    // The future is polled through eventually rather than blocked on, so events it may depend on
    // can still run; waitForFinished then returns a future that has already finished.
    ASSERT_TRUE(eventually([&] { return session.isFinished(); }));
    session.waitForFinished();
}

QString SkillScreens::buildTree(const QString &ref, const QStringList &skills,
                                const QString &repository)
{
    // Each call gets a new tree-N folder (tree-1, tree-2, …), so two trees at the same ref never
    // mix.
    const QString root = m_folder.filePath(QStringLiteral("tree-") + QString::number(++m_trees));
    // The top folder is named <repository>-<ref>, e.g. agent-skills-v2, and it is the one folder
    // the archive holds.
    const QString top = repository + u'-' + ref;
    for (const QString &skill : skills) {
        // The front matter names the skill and the ref, so a test can tell which version was
        // installed.
        writeFile(root + u'/' + top + "/skills/" + skill + "/SKILL.md",
                  "---\nname: " + skill.toUtf8() + "\ndescription: The " + skill.toUtf8() +
                      " skill at " + ref.toUtf8() + ".\n---\nBody of " + ref.toUtf8() + "\n");
    }
    // A file outside skills/ sits in the tree next to the skills.
    writeFile(root + u'/' + top + "/README.md", "readme");
    return root + u'/' + top;
}

void SkillScreens::serveTarball(const QString &ref, const QStringList &skills,
                                const QString &repository)
{
    const QString top = buildTree(ref, skills, repository);
    const QString root = QFileInfo(top).path();
    const QString archive = root + QStringLiteral("/archive.tgz");
    QProcess tar;
    // tar runs in the tree's parent so the archive holds the top folder by its name alone, not by
    // its full path.
    tar.setWorkingDirectory(root);
    tar.start(QStringLiteral("/usr/bin/tar"),
              {QStringLiteral("-czf"), archive, QFileInfo(top).fileName()});
    // Waits up to 60 seconds; a nonzero exit fails the test with tar's error output.
    tar.waitForFinished(60'000);
    ASSERT_EQ(tar.exitCode(), 0) << tar.readAllStandardError().toStdString();
    // Served at /acme/<repository>/tar.gz/<ref>, the path the skill code asks the tarball host
    // for.
    m_tarballs.serve(("/" + owner + "/" + repository + "/tar.gz/" + ref).toUtf8(),
                     {.body = readFile(archive)});
}

void SkillScreens::install(const QString &ref, const QList<CatalogueSkill> &skills)
{
    QStringList folders;
    // Only the last part of each path is used as the folder name, e.g. a path of "x/pdf" gives
    // folder pdf.
    for (const CatalogueSkill &skill : skills)
        folders.append(QFileInfo(skill.path.isEmpty() ? skill.name : skill.path).fileName());
    const QString top = buildTree(ref, folders, repo);
    // Installs go only to the tools found under the home, so detect() must run before install()
    // for any tool to receive the skills.
    const SkillInstaller installer(home(), AgentTable::bundled());
    const QList<AgentTool> tools = installer.table().installed(home());
    for (const CatalogueSkill &skill : skills) {
        const SkillSource source{.owner = owner,
                                 .repo = repo,
                                 .ref = ref,
                                 .path = skill.path.isEmpty() ? "skills/" + skill.name : skill.path,
                                 .name = skill.name,
                                 .treeSha = skill.hash};
        // Each install is stamped with the current UTC time and takes the skill's hash as its
        // treeSha.
        installer.install(source, top, tools, QDateTime::currentDateTimeUtc());
    }
}

void SkillScreens::serveDescription(const QJsonObject &description, const QString &repository)
{
    // Compact JSON served at /api/skills/acme/<repository>, so the tarball host can stand in for
    // the server's description.
    m_tarballs.serve(("/api/skills/" + owner + "/" + repository).toUtf8(),
                     {.body = QJsonDocument(description).toJson(QJsonDocument::Compact)});
}

ClientEnvironment SkillScreens::clientEnvironment() const
{
    // The secrets object is shared, so every client made here sees the same stored credentials.
    return ClientEnvironment{m_secrets, m_folder.path(), m_deviceID};
}

APIClient SkillScreens::client(const QUrl &base) const
{
    return APIClient(base, clientEnvironment());
}

SkillEnvironment SkillScreens::environment(const std::optional<QUrl> &apiBase)
{
    SkillEnvironment environment;
    // A raw pointer to m_settings, which keeps ownership; the environment must not outlive the
    // fixture.
    environment.settings = m_settings.get();
    environment.apiBase = apiBase;
    environment.client = clientEnvironment();
    environment.archiveBase = m_tarballs.base();
    return environment;
}

LibraryModel &SkillScreens::library(const std::optional<QUrl> &apiBase)
{
    // Made only once, so the apiBase of the first call decides whether the model has a server, and
    // later arguments are ignored.
    if (!m_library) {
        LibraryModel::Environment environment{.settings = m_settings.get(),
                                              .client = clientEnvironment()};
        m_library = std::make_unique<LibraryModel>(*m_store, apiBase, std::move(environment));
    }
    return *m_library;
}

SkillParts SkillScreens::parts(const std::optional<QUrl> &apiBase)
{
    LibraryModel &model = library(apiBase);
    // Each part is taken from the one library model, so screens built from the parts share its
    // store, clock and sync.
    return {.store = model.store(),
            .clock = model.clock(),
            .lists = model.lists(),
            .installs = model.installs(),
            .sync = model.sync()};
}

QByteArray SkillScreens::installedSkillFile(const QString &name) const
{
    // Reads ~/.agents/skills/<name>/SKILL.md; empty bytes mean the skill is not installed.
    return readFile(homePath(".agents/skills/" + name + "/SKILL.md"));
}

QString SkillScreens::lockedHash(const QString &name) const
{
    const QJsonObject lock =
        QJsonDocument::fromJson(readFile(homePath(QStringLiteral(".agents/.skill-lock.json"))))
            .object();
    // A missing level at any step, such as an unknown name or no lock file, gives an empty string.
    return lock.value("skills")
        .toObject()
        .value(name)
        .toObject()
        .value("skillFolderHash")
        .toString();
}
