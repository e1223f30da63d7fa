/*
 * Prepares a home for the skills-screen benchmarks. It makes two agent folders under HOME and
 * writes a SKILL.md for each requested skill into a tree inside the temporary folder. It then
 * installs each skill through SkillInstaller for the tools found installed. library() builds the
 * model on first call, and parts() and environment() pass its pieces and the shared settings to
 * the screens.
 */
#include "SkillScreensHome.h"

#include "skills/AgentTable.h"
#include "skills/SkillInstaller.h"

#include <QDir>
#include <QFile>

SkillScreensHome::SkillScreensHome(int skills, int repositories)
{
    const QString home = qEnvironmentVariable("HOME");
    // These folders exist before installed(home) is asked, so its answer can include them.
    QDir().mkpath(home + QStringLiteral("/.claude"));
    QDir().mkpath(home + QStringLiteral("/.cursor"));
    const QString tree = folder.filePath(QStringLiteral("tree"));
    const SkillInstaller installer(home, AgentTable::bundled());
    const QList<AgentTool> tools = installer.table().installed(home);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int index = 0; index < skills; ++index) {
        // Names are zero-padded to three digits: index 7 gives "skill-007" and index 42 gives
        // "skill-042".
        const QString name = QStringLiteral("skill-%1").arg(index, 3, 10, QLatin1Char('0'));
        const QString path = QStringLiteral("skills/") + name;
        QDir().mkpath(tree + u'/' + path);
        QFile file(tree + u'/' + path + QStringLiteral("/SKILL.md"));
        if (file.open(QIODevice::WriteOnly))
            file.write("---\nname: " + name.toUtf8() +
                       "\ndescription: Helps with one kind of document, the one numbered " +
                       QByteArray::number(index) + ".\n---\nBody\n");
        file.close();
        // index % repositories spreads skills round-robin. With 10 skills and 3 repositories,
        // skills 0, 3, 6 and 9 go to pack-0.
        installer.install(SkillSource{.owner = QStringLiteral("acme"),
                                      .repo = repository(index % repositories),
                                      .ref = QStringLiteral("main"),
                                      .path = path,
                                      .name = name,
                                      .treeSha = QStringLiteral("abc")},
                          tree, tools, now);
    }
}

QString SkillScreensHome::repository(int index)
{
    return QStringLiteral("pack-%1").arg(index);
}

LibraryModel &SkillScreensHome::library()
{
    // Built once and reused, so parts() and every later call share the same model.
    if (!m_library)
        m_library = std::make_unique<LibraryModel>(
            *store, std::nullopt, LibraryModel::Environment{.settings = &settings});
    return *m_library;
}

SkillParts SkillScreensHome::parts()
{
    LibraryModel &model = library();
    return {.store = model.store(),
            .clock = model.clock(),
            .lists = model.lists(),
            .installs = model.installs(),
            .sync = model.sync()};
}

SkillEnvironment SkillScreensHome::environment(const std::optional<QUrl> &apiBase)
{
    SkillEnvironment made;
    // This points at this object's own settings member, so the returned environment must not
    // outlive the home.
    made.settings = &settings;
    made.apiBase = apiBase;
    made.client = ClientEnvironment{nullptr, folder.path(), QStringLiteral("bench")};
    return made;
}
