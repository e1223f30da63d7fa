#pragma once

#include "api/APIClient.h"
#include "api/LookupRecords.h"
#include "clips/SkillRepoRef.h"
#include "skills/AgentTable.h"
#include "sync/Task.h"
#include "ui/skills/model/SkillEnvironment.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// The install sheet's model for one GitHub repository: loads its description and the AI
// tools found in the home folder, holds the choice of skills and tools, and installs the
// chosen skills for the chosen tools, publishing the run's phase and outcome. Main thread
// only; a setter notifies only when the value changes.
//
// Hold it in a shared_ptr: a run keeps its model alive until it has ended and removed its
// temporary files, even when the sheet closes first.
class SkillInstallModel : public QObject, public std::enable_shared_from_this<SkillInstallModel>
{
    Q_OBJECT

public:
    // Where an install run stands. Two phases are equal when their case and every value are.
    struct Phase
    {
        enum class Case { Idle, Downloading, Unpacking, Installing, Done, Failed };

        Case kind = Case::Idle;
        qint64 received = 0;         // downloading
        std::optional<qint64> total; // downloading: absent until the server announces the size
        int index = 0;               // installing: counted from 1
        int count = 0;               // installing
        QString name;                // installing

        static Phase idle() { return {}; }
        static Phase downloading(qint64 received, std::optional<qint64> total)
        {
            return {.kind = Case::Downloading, .received = received, .total = total};
        }
        static Phase unpacking() { return {.kind = Case::Unpacking}; }
        static Phase installing(int index, int count, const QString &name)
        {
            return {.kind = Case::Installing, .index = index, .count = count, .name = name};
        }
        static Phase done() { return {.kind = Case::Done}; }
        static Phase failed() { return {.kind = Case::Failed}; }

        friend bool operator==(const Phase &, const Phase &) = default;
    };

    SkillInstallModel(SkillRepoRef repo, APIClient api, SkillEnvironment environment,
                      QObject *parent = nullptr);
    ~SkillInstallModel() override;

    const SkillRepoRef &repo() const { return m_repo; }
    const std::optional<SkillRepoDetail> &detail() const { return m_detail; }
    const QList<AgentTool> &tools() const { return m_tools; }
    const QSet<QString> &selectedTools() const { return m_selectedTools; }
    const QSet<QString> &selectedSkills() const { return m_selectedSkills; }
    const std::optional<QString> &status() const { return m_status; }
    bool busy() const { return m_busy; }
    const std::optional<QString> &loadError() const { return m_loadError; }
    const Phase &phase() const { return m_phase; }
    // The tools of the last run whose skills folder already held a folder of a chosen
    // skill's name, so they did not get it; empty before any run.
    const QStringList &skipped() const { return m_skipped; }
    // Whether the last run ended with every chosen skill given to every chosen tool.
    bool completeForEveryTool() const;

    void setSelectedTools(const QSet<QString> &ids);
    void setSelectedSkills(const QSet<QString> &names);
    void setToolSelected(const QString &id, bool on);
    void setSkillSelected(const QString &name, bool on);

    // Whether the sheet may start a run: not busy, a skill chosen, and a skills listing.
    bool canInstall() const;

    // A download's progress, applied only while the phase is still downloading: a report
    // that arrives late never undoes a later phase.
    void downloadProgressed(qint64 received, std::optional<qint64> total);

    // Finds the tools, then asks the server for the description.
    Task<void> load();
    // Downloads, unpacks and installs the chosen skills; does nothing without a skills
    // listing. Keeps the model alive until it ends.
    Task<void> install();

signals:
    void detailChanged();
    void toolsChanged();
    void selectedToolsChanged();
    void selectedSkillsChanged();
    void statusChanged();
    void busyChanged();
    void loadErrorChanged();
    void phaseChanged();
    void skippedChanged();

private:
    Task<void> run();
    void fail(const QString &error);

    void setDetail(const std::optional<SkillRepoDetail> &detail);
    void setTools(const QList<AgentTool> &tools);
    void setStatus(const std::optional<QString> &status);
    void setBusy(bool busy);
    void setLoadError(const std::optional<QString> &error);
    void setPhase(const Phase &phase);
    void setSkipped(const QStringList &skipped);

    SkillRepoRef m_repo;
    APIClient m_api;
    SkillEnvironment m_environment;
    AgentTable m_table;

    std::optional<SkillRepoDetail> m_detail;
    QList<AgentTool> m_tools;
    QSet<QString> m_selectedTools;
    QSet<QString> m_selectedSkills;
    std::optional<QString> m_status;
    bool m_busy = false;
    std::optional<QString> m_loadError;
    Phase m_phase;
    QStringList m_skipped;
};
