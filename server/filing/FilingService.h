#pragma once

#include "base/WorkerThread.h"
#include "server/catalogue/SkillCatalogue.h"
#include "store/Database.h"

#include <QObject>
#include <QSet>

#include <chrono>
#include <memory>

// Runs the rule filer on a thread of its own, so filing never holds up the thread that
// serves requests. An account scheduled while it waits is filed once; each filed clip
// takes a new change number, and filed() tells which account changed.
class FilingService : public QObject
{
    Q_OBJECT

public:
    FilingService(std::shared_ptr<Database> database, const SkillCatalogue &catalogue,
                  std::chrono::milliseconds delay);
    ~FilingService() override;

    // Safe from any thread.
    void schedule(const QString &account);
    // Accounts with clips left pending by an earlier run of the server.
    void scheduleLeftovers();

signals:
    void filed(const QString &account);

private:
    void fileAccount(const QString &account);
    // False when nothing pending was left.
    bool fileBatch(const QString &account, bool &changed);

    std::shared_ptr<Database> m_database;
    const SkillCatalogue &m_catalogue;
    std::chrono::milliseconds m_delay;
    WorkerThread<> m_thread;
    QSet<QString> m_waiting; // touched on m_thread only
};
