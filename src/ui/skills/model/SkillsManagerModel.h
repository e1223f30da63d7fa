#pragma once

#include "api/APIClient.h"
#include "skills/InstalledSkill.h"
#include "skills/SkillImport.h"
#include "sync/Task.h"
#include "ui/skills/model/SkillEnvironment.h"
#include "ui/skills/model/SkillParts.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// The skills window's model: the skills installed in the home folder, which have updates,
// the updates and uninstalls the user starts, the update check on demand, and the installed
// skills not yet in the library. Main thread only; a setter notifies only when the value
// changes. Disk work runs on the thread pool.
//
// Hold it in a shared_ptr: an update keeps its model alive until it has ended and removed
// its temporary files, even when the window closes first.
class SkillsManagerModel : public QObject, public std::enable_shared_from_this<SkillsManagerModel>
{
    Q_OBJECT

public:
    SkillsManagerModel(SkillParts library, SkillEnvironment environment, QObject *parent = nullptr);
    ~SkillsManagerModel() override;

    const SkillParts &library() const { return m_library; }
    // Whether a server is configured: without one, updates and checks do nothing.
    bool hasServer() const { return m_api.has_value(); }

    // False until the first reload has been applied; the window stays blank until then.
    bool loaded() const { return m_loaded; }
    const QList<InstalledSkill> &skills() const { return m_skills; }
    // The skills whose update is running.
    const QSet<QString> &working() const { return m_working; }
    // A check from checkNow() is running.
    bool checking() const { return m_checking; }
    // The outcome of the last update or uninstall; present but empty says nothing.
    const std::optional<QString> &message() const { return m_message; }
    const QList<SkillImport::Item> &importable() const { return m_importable; }
    // The import sheet is shown; written by the window.
    bool importing() const { return m_importing; }
    void setImporting(bool importing);

    // Read from the settings on each call.
    std::optional<QDateTime> lastChecked() const;
    // Whether the library lists an update of that name.
    bool hasUpdate(const InstalledSkill &skill) const;
    // The skills with an update, in the order of skills().
    QList<InstalledSkill> updatable() const;
    // Skills with an update first, then without; each group by name in plain order.
    QList<InstalledSkill> sorted() const;
    // The skill's folder in the shared skills folder of the real home.
    QString folderOf(const InstalledSkill &skill) const;

    // Lists the installed skills and the pending import items again, off the main thread;
    // a result older than one already applied is dropped.
    Task<void> reload();
    // One update check against the server, then its time is stored.
    Task<void> checkNow();
    // Installs the skills again from their repositories, one download per repository, then
    // reloads, checks and reports in message(). Keeps the model alive until it ends.
    Task<void> update(QList<InstalledSkill> skills);
    // Removes the skill from the shared folder and every tool, then reloads.
    Task<void> uninstall(InstalledSkill skill);
    // Shows the skill's folder in the file manager.
    void reveal(const InstalledSkill &skill) const;

signals:
    void loadedChanged();
    void skillsChanged();
    void workingChanged();
    void checkingChanged();
    void messageChanged();
    void importableChanged();
    void importingChanged();
    // The library's list of updates changed: hasUpdate(), updatable() and sorted() follow.
    void updatesChanged();
    // A check from this model stored its time.
    void lastCheckedChanged();

private:
    struct Tally
    {
        QStringList updated;
        QStringList failed;
    };
    Task<void> updateAll(QList<InstalledSkill> skills);
    // One repository's skills with one download; names another run is updating are left
    // to that run.
    Task<Tally> updateGroup(QList<InstalledSkill> skills);
    Task<Tally> reinstall(QList<InstalledSkill> skills);

    void setLoaded(bool loaded);
    void setSkills(const QList<InstalledSkill> &skills);
    void setWorking(const QSet<QString> &working);
    void setChecking(bool checking);
    void setMessage(const std::optional<QString> &message);
    void setImportable(const QList<SkillImport::Item> &items);

    SkillParts m_library;
    SkillEnvironment m_environment;
    std::optional<APIClient> m_api;

    bool m_loaded = false;
    QList<InstalledSkill> m_skills;
    QSet<QString> m_working;
    bool m_checking = false;
    std::optional<QString> m_message;
    QList<SkillImport::Item> m_importable;
    bool m_importing = false;

    quint64 m_reloadsStarted = 0;
    quint64 m_reloadApplied = 0;
};
