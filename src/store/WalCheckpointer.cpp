#include "store/WalCheckpointer.h"

#include "store/DatabaseError.h"

#include <sqlite3.h>

WalCheckpointer::WalCheckpointer(const QString &path, std::chrono::milliseconds period)
    : m_period(period)
{
    const int result = sqlite3_open_v2(path.toUtf8().constData(), &m_db,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (result != SQLITE_OK) {
        const DatabaseError error(
            m_db ? sqlite3_extended_errcode(m_db) : result,
            QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(result)));
        sqlite3_close_v2(m_db);
        throw error;
    }
    // A connection learns that the file keeps a log only once it reads the file; until then
    // its checkpoints do nothing.
    sqlite3_exec(m_db, "PRAGMA journal_mode", nullptr, nullptr, nullptr);
    m_thread = std::thread([this] { run(); });
}

WalCheckpointer::~WalCheckpointer()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
    sqlite3_close_v2(m_db);
}

void WalCheckpointer::run()
{
    std::unique_lock lock(m_mutex);
    while (!m_wake.wait_for(lock, m_period, [this] { return m_stopping; })) {
        lock.unlock();
        // Passive: copies what no reader still needs and never waits; a page it could not
        // copy now is copied next time.
        sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        lock.lock();
    }
}
